#pragma once
// The one way a screen's state or a shared notifier reports an error the
// repositories pass on (a time-out, a malformed reply): a log line and the
// crash reporter. It ends the operation, never the program.
#include <QString>
#include <exception>

// Records `error` (the exception in flight) with the operation it ended.
void reportError(std::exception_ptr error, const QString &where);
