#pragma once

#include <string>

namespace werkmolch_openproject {

// The compact JSON text of any record that has a write_json(std::string&, const T&) overload:
// no blanks or line breaks, members in the record's writing order.
template <class T>
std::string to_json_text(const T& value) {
  std::string out;
  write_json(out, value);
  return out;
}

}  // namespace werkmolch_openproject
