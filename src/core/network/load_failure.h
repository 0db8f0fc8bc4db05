#pragma once
// Why a screen's last load came back with nothing: the views pick their
// notice from it ("ارتباط با سرور برقرار نشد." or "پاسخ سرور قابل خواندن نبود.").
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <exception>

namespace LoadFailureNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(LoadFailure)
enum class Kind {
    None, // nothing failed: an empty list is the service's answer
    Connection, // no reply, an error status or the time-out
    Unreadable, // a reply came that could not be read
};
Q_ENUM_NS(Kind)
} // namespace LoadFailureNs

using LoadFailure = LoadFailureNs::Kind;

// The kind of a failure that reached a screen as an exception: a reply that
// does not have the shape of its record is unreadable, anything else (the
// time-out, an error a repository passed on) a connection failure.
LoadFailure loadFailureOf(const std::exception_ptr &error);
