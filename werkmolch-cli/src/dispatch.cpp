#include "dispatch.hpp"

#include "cmd/fetch_unified_auftraege.hpp"

#include <platform/error.hpp>

#include <fmt/format.h>

namespace werkmolch_cli {
namespace {

[[noreturn]] void not_built(std::string_view subcommand) {
  throw platform::Error(fmt::format("{} is not built yet", subcommand));
}

struct Dispatcher {
  Config config;

  void operator()(ListCustomFieldValues&) { not_built("list-custom-field-values"); }
  void operator()(ListWorkPackages&) { not_built("list-work-packages"); }
  void operator()(ListProjects&) { not_built("list-projects"); }
  void operator()(FetchWorkCosts&) { not_built("fetch-work-costs"); }
  void operator()(FetchUnifiedAuftraege& c) {
    cmd::fetch_unified_auftraege::run(config, c.arguments);
  }
  void operator()(Request&) { not_built("request"); }
  void operator()(SyncHhst&) { not_built("sync-hhst"); }
  void operator()(SyncTaetigkeiten&) { not_built("sync-taetigkeiten"); }
  void operator()(CreateDauerauftraege&) { not_built("create-dauerauftraege"); }
};

}  // namespace

void dispatch(Commands command, Config config) {
  std::visit(Dispatcher{std::move(config)}, command);
}

}  // namespace werkmolch_cli
