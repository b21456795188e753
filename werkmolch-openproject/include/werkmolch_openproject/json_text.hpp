#pragma once

#include <platform/json_reader.hpp>

#include <string>

namespace werkmolch_openproject {

// The compact JSON text of a record: no blanks or line breaks, members in the order of its field
// table.
template <class T>
std::string to_json_text(const T& value) {
  return platform::json::to_text(value);
}

}  // namespace werkmolch_openproject
