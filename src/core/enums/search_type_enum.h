#pragma once
// The kind of title an advanced search looks for. Written by name, never by position.
#include <QString>
#include <optional>

enum class SearchTypeEnum { movies, tvshows };

inline QString searchTypeName(SearchTypeEnum type)
{
    return type == SearchTypeEnum::tvshows ? QStringLiteral("tvshows") : QStringLiteral("movies");
}
