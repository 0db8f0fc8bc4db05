#pragma once
// Shared by the commands that talk to the service: the same locator entries,
// request layer, interceptors and token store as the app, one result line of
// compact JSON on stdout, and the exit statuses of cli_command.h.
#include "cli_command.h"

#include "core/json/json.h"

#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <type_traits>

namespace cliclient {

// Runs `call` to completion and prints its JSON. An error the repository
// passes on prints "error: ..." on stderr and gives ExitData (a reading
// failure) or ExitTempFail (the time-out). A refused sign-in (401) is noted
// on stderr after the result. Messages meant for a snack bar go to stderr.
int run(std::function<QCoro::Task<Json>()> call);

// Argument helpers: print "error: ..." and return false on a bad value.
bool expectCount(const QStringList &args, qsizetype count, const char *usage);
bool toInteger(const QString &text, qint64 &out);

int usage(const char *synopsis);

inline Json jsonOf(bool value) { return value; }

template<class T>
Json jsonOf(const std::optional<T> &value)
{
    if (!value)
        return nullptr;
    if constexpr (std::is_same_v<T, bool>)
        return *value;
    else
        return value->toJson();
}

template<class T>
Json jsonOf(const QList<T> &items)
{
    Json array = Json::array();
    for (const T &item : items)
        array.push_back(item.toJson());
    return array;
}

} // namespace cliclient
