#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace werkmolch_openproject {

// The diagnostic notation of a held JSON value, as error messages show it: Null, Bool(true),
// Number(1.5), String("a\"b"), Array [Null, Bool(false)], Object {"a": Number(1)}. Texts and
// member names are in double quotes with escapes; numbers as JSON writes them.
std::string json_diagnostic_notation(const nlohmann::json& value);

}  // namespace werkmolch_openproject
