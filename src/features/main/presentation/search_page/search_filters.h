#pragma once
// What the three search screens share: reading the kinds, filter entries and
// parameters that routes carry (typed values from C++, plain maps and texts
// from a JSON start argument), and the active-filter chips.
#include "features/main/data/params/search_param.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace searchfilters {

// A route argument as handed over by a view: JS values become plain lists
// and maps (their typed elements kept).
QVariant plain(const QVariant &value);

// A kind, or null for anything else (null included).
std::optional<SearchTypeEnum> kindFrom(const QVariant &value);
// A filter entry given as the record or as its JSON map; null otherwise.
std::optional<BaseInitModel> entryFrom(const QVariant &value);
// A parameter given as the record or as its JSON map; null otherwise (also
// when the map cannot be read as one).
std::optional<SearchParam> paramFrom(const QVariant &value);
QVariant toVariant(const SearchParam &param);
QVariant toVariant(SearchTypeEnum kind);

// The copy handed to the filter screen: through the JSON form, so that
// leaving it without confirming changes nothing here.
SearchParam copyOf(const SearchParam &param);

// Chip keys, in the order the chips stand.
inline constexpr const char *kKind = "type";
inline constexpr const char *kQuery = "query";
inline constexpr const char *kGenre = "genre";
inline constexpr const char *kOrder = "order";
inline constexpr const char *kImdbRate = "imdbRate";
inline constexpr const char *kUsersRate = "usersRate";
inline constexpr const char *kCountry = "country";
inline constexpr const char *kLanguage = "language";
inline constexpr const char *kDubbed = "dubbed";
inline constexpr const char *kSubtitle = "subtitle";

// The active filters of `param`, each a map {key, text, removable}.
// `withQuery` false leaves the text chip out (the mobile flash mode).
QVariantList chips(const SearchParam &param, bool withQuery = true);
// Clears the field behind chip `key`. False for the kind chip and unknown keys.
bool clear(SearchParam &param, const QString &key);
// Any of the eight filters is set (the kind does not count).
bool hasAnyFilter(const SearchParam &param);

} // namespace searchfilters
