#pragma once
// Paths baked in by the build so tests can find fixtures and the programs they drive.
inline constexpr const char *kTestDataDir = ORLAVO_TEST_DATA;
inline constexpr const char *kServiceBin = ORLAVO_SERVICE_BIN;
inline constexpr const char *kCliBin = ORLAVO_CLI_BIN;
inline constexpr const char *kAppBin = ORLAVO_APP_BIN;
