#include "cmd/create_dauerauftraege.hpp"

#include "cmd/basisdaten.hpp"
#include "config.hpp"

#include <bauhof/dauerauftrag.hpp>
#include <bauhof/projekt_handle.hpp>
#include <platform/error.hpp>
#include <platform/log.hpp>
#include <platform/output.hpp>
#include <platform/text.hpp>
#include <werkmolch_openproject/handle.hpp>
#include <werkmolch_openproject/paging.hpp>

#include <unordered_map>
#include <unordered_set>

namespace werkmolch_cli::cmd::create_dauerauftraege {
namespace {

constexpr const char* kTarget = "werkmolch_cli::cmd::create_dauerauftraege";

using bauhof_basisdaten::GristDauerauftrag;
using ProjectMap = std::unordered_map<std::string, std::uint64_t>;

struct Chosen {
  std::uint64_t project_id = 0;
  GristDauerauftrag dauerauftrag;
};

// Every project's name to its id, page by page; of several projects of one name the later wins.
ProjectMap project_map(const werkmolch_openproject::OpenProjectHandle& openproject) {
  ProjectMap projects;
  werkmolch_openproject::walk_pages([&](std::uint64_t page) { return openproject.projects(page); },
                                    [&](const auto& answer, std::uint64_t) {
                                      for (const auto& project : answer._embedded.elements) {
                                        projects.insert_or_assign(project.name, project.id);
                                      }
                                    });
  return projects;
}

// The numbers of the standing orders of `year` that any project of the map already holds.
std::unordered_set<std::uint64_t> existing_numbers(const bauhof::ProjektHandle& projekt,
                                                   const ProjectMap& projects, std::int32_t year) {
  std::unordered_set<std::uint64_t> numbers;
  for (const auto& [name, id] : projects) {
    bauhof::collect_existing_dauerauftrag_numbers(projekt.existing_dauerauftraege(id, year),
                                                  numbers);
  }
  return numbers;
}

struct Scan {
  std::vector<Chosen> chosen;
  std::uint64_t already_created = 0;
};

// The standing orders of the year to create, in Grist's order, up to the limit. A standing
// order whose project is unknown fails the whole run, before anything is created.
Scan scan(std::vector<GristDauerauftrag> dauerauftraege, const ProjectMap& projects,
          const std::unordered_set<std::uint64_t>& existing, const Arguments& arguments) {
  Scan result;
  const auto& limit = arguments.limit;
  for (auto& dauerauftrag : dauerauftraege) {
    if (dauerauftrag.von_jahr > arguments.year || arguments.year > dauerauftrag.bis_jahr) {
      continue;
    }
    const auto project = projects.find(dauerauftrag.projektzuordnung);
    if (project == projects.end()) {
      throw platform::Error(
          fmt::format("Unable to find a project id that corresponds to the name {}",
                      platform::quoted(dauerauftrag.projektzuordnung)));
    }
    if (existing.contains(dauerauftrag.dauerauftrag_id)) {
      LOG_INFO(kTarget, "Dauerauftrag #{} already created", dauerauftrag.dauerauftrag_id);
      ++result.already_created;
    } else if (!limit || result.chosen.size() < *limit) {
      LOG_INFO(kTarget, "Will create in {} ({}): {}", platform::quoted(project->first),
               project->second, bauhof_basisdaten::debug_form(dauerauftrag));
      result.chosen.push_back({project->second, std::move(dauerauftrag)});
    }
    if (limit && result.chosen.size() >= *limit) {
      LOG_INFO(kTarget, "Not creating more than {} because of --limit flag.", *limit);
      break;
    }
  }
  return result;
}

// A standing order whose name its subject cannot carry back would be created anew on every run,
// so the run ends before anything is created, dry run or not.
void refuse_unrecognisable(const std::vector<Chosen>& chosen) {
  for (const auto& entry : chosen) {
    const auto& dauerauftrag = entry.dauerauftrag;
    if (!bauhof::dauerauftrag_text_recognisable(dauerauftrag.text)) {
      throw platform::Error(
          fmt::format("Not creating Dauerauftrag #{} with the text {}: an empty text or a line "
                      "feed in it keeps its work package from being recognised, and every run "
                      "would create it again",
                      dauerauftrag.dauerauftrag_id, platform::quoted(dauerauftrag.text)));
    }
  }
}

void create(bauhof::ProjektHandle& projekt, const Config& config, std::vector<Chosen> chosen,
            std::int32_t year) {
  if (!config.openproject_db) {
    platform::explicit_stop(kTarget,
                            "A database configuration is required to apply these changes.");
  }
  projekt.connect_database(*config.openproject_db);
  for (auto& entry : chosen) {
    projekt.create_dauerauftrag(entry.project_id, std::move(entry.dauerauftrag), year);
  }
}

}  // namespace

void run(const Config& config, const Arguments& arguments) {
  auto openproject = werkmolch_openproject::OpenProjectHandle::create(config.openproject);
  const auto basisdaten = basisdaten_handle(config);
  const ProjectMap projects = project_map(openproject);
  bauhof::ProjektHandle projekt(std::move(openproject), std::nullopt, 0, config.bauhof);

  auto dauerauftraege =
      rows_as(basisdaten.dauerauftraege(), [](GristDauerauftrag row) { return row; });
  const auto existing = existing_numbers(projekt, projects, arguments.year);
  auto result = scan(std::move(dauerauftraege), projects, existing, arguments);
  refuse_unrecognisable(result.chosen);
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
