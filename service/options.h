#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Command-line settings of the stand-in service.
struct ServiceOptions {
    int port = 8750;
    std::string bind = "127.0.0.1";
    std::string dataDir; // empty: a folder "orlavo-service-data" in the working directory
    std::string mediaDir; // empty: the "media" folder beside the binary
    std::string clientKey = "orlavo2024";
    std::string otpCode = "1234";
    int64_t tokenTtlSeconds = 900;
    uint64_t seed = 1;
    int threads = 256;
    int64_t refreshGraceSeconds = 10;

    // Faults for tests.
    int latencyMs = 0;
    double failRate = 0.0;
    double dropRate = 0.0;
    std::vector<std::string> malformedPaths;
    int64_t throttleKbps = 0;
    int64_t cutAfter = -1;
    bool quiet = false;
    bool logQueries = false; // the request log shows the query, the client key left out
};

// Parses argv. On --help fills `helpText` and returns nullopt with error empty;
// on a bad option returns nullopt with `error` set.
std::optional<ServiceOptions> parseOptions(int argc, char **argv, std::string &error, std::string &helpText);
