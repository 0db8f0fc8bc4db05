#include "core/utils/debug_log.h"

// Qt enables debug output of a category unless told otherwise: start at info.
Q_LOGGING_CATEGORY(lcDebug, "orlavo.verbose", QtInfoMsg)
