#pragma once
#include <QLoggingCategory>

// Request, reply and failure lines of the shared HTTP client.
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
