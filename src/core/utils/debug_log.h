#pragma once
// Reply bodies and other developer output: off by default, so a normal run
// prints only the request, error and download lines. Turn it on with
// QT_LOGGING_RULES="orlavo.verbose=true" (not "orlavo.debug":
// Qt would read its last word as the message type).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDebug)
