#pragma once

#include <bauhof/config.hpp>
#include <bauhof_basisdaten/config.hpp>
#include <werkmolch_openproject/config.hpp>
#include <werkmolch_openproject_db/config.hpp>

#include <filesystem>
#include <optional>

namespace werkmolch_cli {

// The configuration file: where the depot's outside systems are and how to reach them. Loaded
// once per run before the subcommand starts; the sections that only some subcommands need are
// optional, and those subcommands report their absence.
struct Config {
  werkmolch_openproject::OpenProjectConfig openproject;
  std::optional<werkmolch_openproject_db::OpenProjectDbConfig> openproject_db;
  std::optional<bauhof_basisdaten::BauhofBasisdatenConfig> grist;
  bauhof::BauhofConfig bauhof;
};

platform::json::Record<Config> json_record(platform::json::Tag<Config>);

// Loads the configuration file; fails with config_loader::KolderConfigError.
Config load_config(const std::filesystem::path& path);

}  // namespace werkmolch_cli
