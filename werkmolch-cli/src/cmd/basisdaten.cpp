#include "cmd/basisdaten.hpp"

#include "config.hpp"

#include <platform/error.hpp>

namespace werkmolch_cli::cmd {

bauhof_basisdaten::BauhofBasisdatenHandle basisdaten_handle(const Config& config) {
  if (!config.grist) {
    throw platform::Error("No grist section found in configuration.");
  }
  return bauhof_basisdaten::BauhofBasisdatenHandle(*config.grist);
}

}  // namespace werkmolch_cli::cmd
