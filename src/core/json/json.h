#pragma once
// The one JSON value type of the program: keeps key order and tells 12 from 12.0.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

using Json = nlohmann::ordered_json;

// A reply that does not have the shape a record expects. Distinct from the
// HTTP client's error and from the time-out: repositories never catch it.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
