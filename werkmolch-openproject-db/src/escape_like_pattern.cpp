#include <werkmolch_openproject_db/handle.hpp>

namespace werkmolch_openproject_db {

std::string escape_like_pattern(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == '%' || c == '_') {
      out.push_back('\\');
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace werkmolch_openproject_db
