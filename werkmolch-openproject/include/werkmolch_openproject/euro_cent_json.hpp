#pragma once

#include <werkmolch_openproject/euro_cent.hpp>

#include <platform/json_source.hpp>

namespace werkmolch_openproject {

// Reads an amount from a JSON string such as "1.234,56 EUR" (a custom reader for field
// tables). Another kind of value fails with the invalid-type error expecting
// kEuroCentJsonExpectation; a string that parse_euro_cent refuses fails with
// "Error parsing currency string: <its message in double quotes>".
EuroCent deserialize_euro_cent(platform::json::Source& source);

// Reads a work package's cost with parse_openproject_cost(); refusals as above, the invalid-type
// error expecting kOpenProjectCostJsonExpectation.
EuroCent deserialize_openproject_cost(platform::json::Source& source);

}  // namespace werkmolch_openproject
