#include "program_paths.h"

namespace bench {
const char *const kServiceBin = ORLAVO_SERVICE_BIN;
const char *const kAppBin = ORLAVO_APP_BIN;
const char *const kBareWindowBin = ORLAVO_BARE_WINDOW_BIN;
const char *const kGlProbeBin = ORLAVO_GL_PROBE_BIN;
} // namespace bench
