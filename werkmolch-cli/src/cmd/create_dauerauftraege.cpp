#include "cmd/create_dauerauftraege.hpp"

#include "cmd/basisdaten.hpp"
#include "config.hpp"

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

void create(bauhof::ProjektHandle& projekt, const Config& config,
            std::vector<bauhof::ChosenDauerauftrag> chosen, std::int32_t year) {
  if (!config.openproject_db) {
    platform::explicit_stop(kTarget,
                            "A database configuration is required to apply these changes.");
  }
  projekt.connect_database(*config.openproject_db);
  bauhof::create_dauerauftraege(projekt, std::move(chosen), year);
}

}  // namespace

void run(const Config& config, const Arguments& arguments) {
  auto openproject = werkmolch_openproject::OpenProjectHandle::create(config.openproject);
  const auto basisdaten = basisdaten_handle(config);
  const bauhof::ProjectMap projects = bauhof::project_map(openproject);
  bauhof::ProjektHandle projekt(std::move(openproject), std::nullopt, 0, config.bauhof);

  auto dauerauftraege = werkmolch_grist::rows_as(basisdaten.dauerauftraege(),
                                                 [](GristDauerauftrag row) { return row; });
  const auto existing = bauhof::existing_dauerauftrag_numbers(projekt, projects, arguments.year);
  auto result = bauhof::scan_dauerauftraege(std::move(dauerauftraege), projects, existing,
                                            arguments.year, arguments.limit, kTarget);
  bauhof::refuse_unrecognisable_dauerauftraege(result.chosen);
  const std::size_t to_create = result.chosen.size();

  if (!arguments.apply) {
    LOG_INFO(kTarget, "Dry run, use --apply to apply these changes.");
  } else if (result.chosen.empty()) {
    LOG_INFO(kTarget, "Nothing to do!");
  } else {
    create(projekt, config, std::move(result.chosen), arguments.year);
  }
  LOG_INFO(kTarget, "New to create: {} Already created: {}", to_create, result.already_created);
}

}  // namespace werkmolch_cli::cmd::create_dauerauftraege
