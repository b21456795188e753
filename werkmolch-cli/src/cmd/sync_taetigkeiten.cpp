#include "cmd/sync_taetigkeiten.hpp"

#include "cmd/basisdaten.hpp"
#include "cmd/print_diff.hpp"
#include "cmd/refuse_shared_key.hpp"
#include "cmd/sync_start.hpp"
#include "config.hpp"

#include <bauhof/projekt_handle.hpp>
#include <bauhof/storable_texts.hpp>
#include <bauhof/taetigkeit.hpp>
#include <bauhof_basisdaten/handle.hpp>
#include <listdiff/list_diff.hpp>
#include <platform/log.hpp>
#include <platform/output.hpp>
#include <werkmolch_grist/records.hpp>
#include <werkmolch_openproject_db/handle.hpp>

namespace werkmolch_cli::cmd::sync_taetigkeiten {
namespace {

constexpr const char* kTarget = "werkmolch_cli::cmd::sync_taetigkeiten";

using bauhof::Taetigkeit;

// Deletions (switched inactive, name kept), then changes, then additions; the first failure
// ends the run with what was applied before it kept.
void apply(const bauhof::ProjektHandle& projekt, const listdiff::ListDiffOutput<Taetigkeit>& diff) {
  for (const auto& activity : diff.deletions) {
    projekt.update_taetigkeit(activity, Taetigkeit{activity.text, false});
  }
  for (const auto& [old_activity, new_activity] : diff.changes) {
    projekt.update_taetigkeit(old_activity, new_activity);
  }
  for (const auto& activity : diff.additions) {
    projekt.add_taetigkeit(activity);
  }
}

}  // namespace

void run(const Config& config, const sync::Arguments& arguments) {
  auto [openproject, basisdaten, project_id] = sync::start(config, arguments, kTarget);
  if (!config.openproject_db) {
    platform::explicit_stop(kTarget, "A database connection is required for this sync.");
  }
  auto db = werkmolch_openproject_db::OpenProjectDbHandle::connect(*config.openproject_db);
  const bauhof::ProjektHandle projekt(std::move(openproject), std::move(db), project_id,
                                      config.bauhof);
  // Changes are planned from a state that no other run changes meanwhile; a dry run reads only.
  if (arguments.apply) {
    projekt.lock_changes();
  }

  const auto old_list = projekt.taetigkeiten();
  auto rows = basisdaten.taetigkeiten();
  bauhof::refuse_unstorable_texts(rows);
  const auto new_list = werkmolch_grist::rows_as(std::move(rows), &Taetigkeit::from_grist);
  refuse_shared_key(new_list, "Taetigkeiten");
  const auto diff = listdiff::list_diff(old_list, new_list);
  LOG_DEBUG(kTarget, "Neu: {}", platform::debug_list(new_list).one_line());
  print_diff(diff);
  if (arguments.apply) {
    apply(projekt, diff);
  }
}

}  // namespace werkmolch_cli::cmd::sync_taetigkeiten
