#include "dispatch.hpp"

#include "cmd/create_dauerauftraege.hpp"
#include "cmd/fetch_unified_auftraege.hpp"
#include "cmd/fetch_work_costs.hpp"
#include "cmd/list_custom_field_values.hpp"
#include "cmd/list_projects.hpp"
#include "cmd/list_work_packages.hpp"
#include "cmd/request.hpp"
#include "cmd/sync_hhst.hpp"
#include "cmd/sync_taetigkeiten.hpp"

#include <platform/error.hpp>
#include <werkmolch_openproject/handle.hpp>

#include <fmt/format.h>

namespace werkmolch_cli {
namespace {

using werkmolch_openproject::OpenProjectHandle;

// The subcommands that only talk to OpenProject get the handle built here; the configuration
// stays with `run_main`. The others get the whole configuration and build what they need.
struct Dispatcher {
  Config config;

  OpenProjectHandle handle() const { return OpenProjectHandle::create(config.openproject); }

  void operator()(const ListCustomFieldValues& c) {
    cmd::list_custom_field_values::run(handle(), c.arguments);
  }
  void operator()(const ListWorkPackages& c) {
    cmd::list_work_packages::run(handle(), c.arguments);
  }
  void operator()(const ListProjects&) { cmd::list_projects::run(handle()); }
  void operator()(const FetchWorkCosts& c) { cmd::fetch_work_costs::run(handle(), c.arguments); }
  void operator()(const FetchUnifiedAuftraege& c) {
    cmd::fetch_unified_auftraege::run(config, c.arguments);
  }
  void operator()(const Request& c) { cmd::request::run(handle(), c.arguments); }
  void operator()(const SyncHhst& c) { cmd::sync_hhst::run(config, c.arguments); }
  void operator()(const SyncTaetigkeiten& c) { cmd::sync_taetigkeiten::run(config, c.arguments); }
  void operator()(const CreateDauerauftraege& c) {
    cmd::create_dauerauftraege::run(config, c.arguments);
  }
};

}  // namespace

void dispatch(Commands command, Config config) {
  std::visit(Dispatcher{std::move(config)}, command);
}

}  // namespace werkmolch_cli
