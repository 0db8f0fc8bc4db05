#pragma once
// Paths baked in by the build so tests can find fixtures and the programs they
// drive. Set in test_paths.cpp alone: a path in every unit's compile command
// would keep the build cache from serving a clone in another folder.
extern const char *const kTestDataDir;
extern const char *const kServiceBin;
extern const char *const kCliBin;
extern const char *const kAppBin;
