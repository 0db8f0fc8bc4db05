#pragma once
// Shared by the service-client tests: settings pointed at a test server, a
// private token file, the locator entries, a way to wait for a task that may
// throw, and the client's operations by name with fixed arguments.
#include "core/json/json.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <string>

namespace clienttest {

// Points the settings at `serviceUrl` with client key "testkey123" and the
// given time-out, keeps tokens in a file under `tokenDir`, fills the locator.
void setUp(const QString &serviceUrl, const QString &tokenDir, int requestTimeoutMs = 5000);
void storeTokens(const QString &access, const QString &refresh);
QString storedAccessToken();
QString storedRefreshToken();

// What a task ended with: a value, or the exception it threw.
template<class T>
struct Awaited
{
    std::optional<T> value;
    std::exception_ptr error;

    template<class E>
    bool threw() const
    {
        if (!error)
            return false;
        try {
            std::rethrow_exception(error);
        } catch (const E &) {
            return true;
        } catch (...) {
        }
        return false;
    }
};

template<class T>
QCoro::Task<Awaited<T>> capture(QCoro::Task<T> task)
{
    Awaited<T> out;
    try {
        out.value = co_await std::move(task);
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

// Runs the task to completion in a nested event loop (never hangs on a throw).
template<class T>
Awaited<T> await(QCoro::Task<T> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}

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

// One repository call with fixed arguments, its result as JSON.
using Operation = std::function<QCoro::Task<Json>()>;
// Names: login, verify, init, profile, home, slideshow, notifications,
// title, comments, comment, answer, rate, favorite-add, favorite-remove,
// wishlist-add, wishlist-add-movie, wishlist-remove, follow, unfollow,
// favorites, watching, movie-watchlist, tvshow-watchlist, delete-favorite,
// delete-movie-wishlist, delete-tvshow-wishlist, search, search-filters,
// search-text, search-null-type, search-empty-query, flash, flash-empty,
// flash-text, discover.
const Operation &operation(const QString &name);

} // namespace clienttest
