#pragma once
// Shared by the commands that talk to the service: the same locator entries,
// request layer, interceptors and token store as the app, one result line of
// compact JSON on stdout, and the exit statuses of cli_command.h.
#include "cli_command.h"
#include "core/json/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

namespace cliclient {

// What a refusal means for a command.
enum class Refusal {
    ServiceError, // an error status is a failed request (69)
    SignIn, // a 4xx refuses the sign-in (77): the number or the code was not accepted
};

// Runs `call` to completion and prints its JSON on success. Otherwise one
// "error: ..." line on stderr and nothing on stdout: ExitData (a reading
// failure), ExitTempFail (the time-out), ExitNoPermission (the service refused
// the sign-in: a 401, or see Refusal), ExitUnavailable (a request failed with
// an error status or without a reply, although the repository turned it into
// an empty result). Messages meant for a snack bar go to stderr.
int run(std::function<QCoro::Task<Json>()> call, Refusal refusal = Refusal::ServiceError);

// Argument helpers: print "error: ..." and return false on a bad value.
bool expectCount(const QStringList &args, qsizetype count, const char *usage);
bool toInteger(const QString &text, qint64 &out);

int usage(const char *synopsis);

inline Json jsonOf(bool value)
{
    return value;
}

template <class T> Json jsonOf(const std::optional<T> &value)
{
    if (!value)
        return nullptr;
    if constexpr (std::is_same_v<T, bool>)
        return *value;
    else
        return value->toJson();
}

template <class T> Json jsonOf(const QList<T> &items)
{
    Json array = Json::array();
    for (const T &item : items)
        array.push_back(item.toJson());
    return array;
}

} // namespace cliclient
