#pragma once

#include <platform/json_reader.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace werkmolch_openproject_db {

// The configuration section `openproject_db`: how to reach OpenProject's PostgreSQL database.
// Without host and port the connection goes to 127.0.0.1:5432; a host starting with "/" names a
// Unix-socket directory.
struct OpenProjectDbConfig {
  std::string database;
  std::string user;
  std::string password;
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
};

platform::json::Record<OpenProjectDbConfig> json_record(platform::json::Tag<OpenProjectDbConfig>);

}  // namespace werkmolch_openproject_db
