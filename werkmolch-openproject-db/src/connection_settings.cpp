#include "connection_settings.hpp"

#include <fmt/format.h>

namespace werkmolch_openproject_db {
namespace {

std::string quoted_value(std::string_view value) {
  std::string out = "'";
  for (const char c : value) {
    if (c == '\'' || c == '\\') {
      out.push_back('\\');
    }
    out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

}  // namespace

std::string connection_string(const OpenProjectDbConfig& config) {
  return fmt::format("dbname={} user={} password={} host={} port={} sslmode=disable",
                     quoted_value(config.database), quoted_value(config.user),
                     quoted_value(config.password),
                     quoted_value(config.host.value_or(std::string(kDefaultHost))),
                     config.port.value_or(kDefaultPort));
}

}  // namespace werkmolch_openproject_db
