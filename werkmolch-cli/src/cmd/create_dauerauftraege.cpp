#include "cmd/create_dauerauftraege.hpp"

#include "cmd/basisdaten.hpp"
#include "config.hpp"

#include <bauhof/dauerauftrag.hpp>
#include <bauhof/dauerauftrag_auswahl.hpp>
#include <bauhof/projekt_handle.hpp>
#include <platform/log.hpp>
#include <platform/output.hpp>
#include <werkmolch_grist/records.hpp>
#include <werkmolch_openproject/handle.hpp>

#include <utility>

namespace werkmolch_cli::cmd::create_dauerauftraege {
namespace {

constexpr const char* kTarget = "werkmolch_cli::cmd::create_dauerauftraege";

using bauhof_basisdaten::GristDauerauftrag;

}  // namespace

void run(const Config& config, const Arguments& arguments) {
  bauhof::refuse_unrecognisable_year(arguments.year);
  auto openproject = werkmolch_openproject::OpenProjectHandle::create(config.openproject);
  const auto basisdaten = basisdaten_handle(config);
  bauhof::ProjektHandle projekt(std::move(openproject), std::nullopt, 0, config.bauhof);
  // The projects and their standing orders are read under the lock that keeps other changing
  // runs out. Without a database section nothing can be created: such a run stops further on
  // if there is something to create.
  if (arguments.apply && config.openproject_db) {
    projekt.connect_database(*config.openproject_db);
    projekt.lock_changes();
  }
  const bauhof::ProjectList projects = bauhof::list_projects(projekt.openproject());

  auto dauerauftraege = werkmolch_grist::rows_as(basisdaten.dauerauftraege(),
                                                 [](GristDauerauftrag row) { return row; });
  const auto existing =
      bauhof::existing_dauerauftrag_numbers(projekt, projects.ids, arguments.year);
  auto result = bauhof::scan_dauerauftraege(std::move(dauerauftraege), projects.by_name, existing,
                                            arguments.year, arguments.limit);
  // A run that cannot create what it chose says so before it shows any of it. A standing order
  // whose project none bears fails the run as it fails a dry run.
  if (arguments.apply && !config.openproject_db && !result.chosen.empty() &&
      !result.unknown_project) {
    platform::explicit_stop(kTarget,
                            "A database configuration is required to apply these changes.");
  }
  bauhof::report_scan(result, kTarget);
  bauhof::refuse_unrecognisable_dauerauftraege(result.chosen);
  bauhof::refuse_unstorable_dauerauftraege(result.chosen);
  const std::size_t to_create = result.chosen.size();

  if (!arguments.apply) {
    LOG_INFO(kTarget, "Dry run, use --apply to apply these changes.");
  } else if (result.chosen.empty()) {
    LOG_INFO(kTarget, "Nothing to do!");
  } else {
    bauhof::create_dauerauftraege(projekt, std::move(result.chosen), arguments.year);
  }
  LOG_INFO(kTarget, "New to create: {} Already created: {}", to_create, result.already_created);
}

}  // namespace werkmolch_cli::cmd::create_dauerauftraege
