#pragma once
// The programs the benchmarks start, as the build placed them. Set in
// program_paths.cpp alone: a path in every benchmark's compile command would
// keep the build cache from serving a clone in another folder.
namespace bench {
extern const char *const kServiceBin;
extern const char *const kAppBin;
extern const char *const kBareWindowBin;
extern const char *const kGlProbeBin;
} // namespace bench
