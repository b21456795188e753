#include "cmd/sync_start.hpp"

#include "cmd/basisdaten.hpp"
#include "cmd/project_slug.hpp"
#include "config.hpp"

namespace werkmolch_cli::cmd::sync {

SyncStart start(const Config& config, const Arguments& arguments, std::string_view target) {
  auto openproject = werkmolch_openproject::OpenProjectHandle::create(config.openproject);
  auto basisdaten = basisdaten_handle(config);
  const std::uint64_t project_id = project_id_or_stop(openproject, arguments.project, target);
  return {std::move(openproject), std::move(basisdaten), project_id};
}

}  // namespace werkmolch_cli::cmd::sync
