#pragma once

#include "cmd/sync_arguments.hpp"

#include <bauhof_basisdaten/handle.hpp>
#include <werkmolch_openproject/handle.hpp>

#include <cstdint>
#include <string_view>

namespace werkmolch_cli {
struct Config;
}

namespace werkmolch_cli::cmd::sync {

// What both synchronisations begin with, built in this order: the OpenProject handle, the
// base-data handle (no `grist` section: the general error value), and the id of the project
// named by its slug (none: the error line under `target` and exit status 1).
struct SyncStart {
  werkmolch_openproject::OpenProjectHandle openproject;
  bauhof_basisdaten::BauhofBasisdatenHandle basisdaten;
  std::uint64_t project_id = 0;
};

SyncStart start(const Config& config, const Arguments& arguments, std::string_view target);

}  // namespace werkmolch_cli::cmd::sync
