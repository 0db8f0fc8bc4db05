#pragma once
// Every wire record by its name, for tools that take a record name at run time
// (orlavo-cli decode, tests, the fuzz target).
#include "core/json/json.h"

#include <functional>
#include <map>
#include <string>

using RecordDecoder = std::function<Json(const Json &)>;

// name -> "build the record with fromJson, give back its toJson". Throws FormatError.
const std::map<std::string, RecordDecoder> &recordDecoders();
