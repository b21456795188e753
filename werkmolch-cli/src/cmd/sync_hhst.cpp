#include "cmd/sync_hhst.hpp"

#include "cmd/print_diff.hpp"
#include "cmd/refuse_shared_key.hpp"
#include "cmd/sync_start.hpp"
#include "config.hpp"

#include <bauhof/haushaltsstelle.hpp>
#include <bauhof/projekt_handle.hpp>
#include <bauhof/storable_texts.hpp>
#include <bauhof_basisdaten/handle.hpp>
#include <listdiff/list_diff.hpp>
#include <platform/log.hpp>
#include <platform/output.hpp>

namespace werkmolch_cli::cmd::sync_hhst {
namespace {

constexpr const char* kTarget = "werkmolch_cli::cmd::sync_hhst";

using bauhof::Haushaltsstelle;

// Deletions, then changes, then additions; the first failure ends the run with what was applied
// before it kept. Returns the number of operations applied.
std::uint64_t apply(const bauhof::ProjektHandle& projekt,
                    const listdiff::ListDiffOutput<Haushaltsstelle>& diff,
                    std::uint64_t project_id) {
  std::uint64_t applied = 0;
  for (const auto& line : diff.deletions) {
    Haushaltsstelle inactive = line;
    inactive.set_active(false);
    projekt.rename_haushaltsstelle(line, std::move(inactive));
    ++applied;
  }
  for (const auto& [old_line, new_line] : diff.changes) {
    projekt.rename_haushaltsstelle(old_line, new_line);
    ++applied;
  }
  for (const auto& line : diff.additions) {
    projekt.ensure_haushaltsstelle_option(line, project_id);
    ++applied;
  }
  return applied;
}

}  // namespace

void run(const Config& config, const sync::Arguments& arguments) {
  auto [openproject, basisdaten, project_id] = sync::start(config, arguments, kTarget);
  bauhof::ProjektHandle projekt(std::move(openproject), std::nullopt, project_id, config.bauhof);
  // Changes are planned from a state that no other run changes meanwhile. Without a database
  // section nothing can be written, which the run says before it shows a difference.
  if (arguments.apply) {
    if (!config.openproject_db) {
      platform::explicit_stop(kTarget,
                              "A database configuration is required to apply these changes.");
    }
    projekt.connect_database(*config.openproject_db);
    projekt.lock_changes();
  }

  const auto old_list = projekt.haushaltsstellen();
  auto rows = basisdaten.haushaltsstellen();
  bauhof::refuse_unstorable_texts(rows);
  const auto new_list = bauhof::wanted_haushaltsstellen(std::move(rows));
  refuse_shared_key(new_list, "Haushaltsstellen");
  const auto diff = listdiff::list_diff(old_list, new_list);
  print_diff(diff);
  if (!arguments.apply) {
    return;
  }
  const std::uint64_t applied = apply(projekt, diff, project_id);
  if (applied > 0) {
    LOG_INFO(kTarget,
             "Applied {} changes. You might have to restart OpenProject (this will cause a few "
             "seconds of downtime with a 502 page).",
             applied);
  } else {
    LOG_INFO(kTarget, "No changes needed applying.");
  }
}

}  // namespace werkmolch_cli::cmd::sync_hhst
