#include "config.hpp"

#include <config_loader/load_data_file.hpp>

namespace werkmolch_cli {

platform::json::Record<Config> json_record(platform::json::Tag<Config>) {
  namespace json = platform::json;
  static constexpr auto kFields = json::fields<Config>(
      json::required<&Config::openproject>("openproject"),
      json::optional<&Config::openproject_db>("openproject_db"),
      json::optional<&Config::grist>("grist"), json::required<&Config::bauhof>("bauhof"));
  return {"Config", kFields};
}

Config load_config(const std::filesystem::path& path) {
  return config_loader::load_data_file<Config>(path);
}

}  // namespace werkmolch_cli
