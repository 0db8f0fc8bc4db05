#pragma once
#include "core/json/json.h"

#include <optional>
#include <stdexcept>
#include <string>

// The HTTP client's error: a status outside 200..299 (with the decoded body),
// or no reply at all (connection failure, abort): status is then empty.
class HttpClientError : public std::runtime_error {
public:
    HttpClientError(std::optional<int> status, Json data, const std::string &what)
        : std::runtime_error(what)
        , status(status)
        , data(std::move(data))
    {
    }
    std::optional<int> status;
    Json data;
};

// The request layer's deadline passed before the complete reply arrived.
class TimeoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
