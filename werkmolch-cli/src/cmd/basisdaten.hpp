#pragma once

#include <bauhof_basisdaten/handle.hpp>

namespace werkmolch_cli {
struct Config;
}

namespace werkmolch_cli::cmd {

// The base-data handle from the configuration's `grist` section; without one the general error
// value "No grist section found in configuration.".
bauhof_basisdaten::BauhofBasisdatenHandle basisdaten_handle(const Config& config);

}  // namespace werkmolch_cli::cmd
