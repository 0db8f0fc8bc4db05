#pragma once
// Where the shared notifiers send an error the repositories pass on (a
// time-out, a malformed reply): it ends the operation, never the program.
#include <QString>

#include <exception>

// Records `error` (the exception in flight) with the operation it ended.
void reportError(std::exception_ptr error, const QString &where);
