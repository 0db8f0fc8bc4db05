#include "test_paths.h"

const char *const kTestDataDir = ORLAVO_TEST_DATA;
const char *const kServiceBin = ORLAVO_SERVICE_BIN;
const char *const kCliBin = ORLAVO_CLI_BIN;
const char *const kAppBin = ORLAVO_APP_BIN;
