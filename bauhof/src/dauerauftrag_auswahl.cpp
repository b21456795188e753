#include <bauhof/dauerauftrag_auswahl.hpp>

#include <bauhof/dauerauftrag.hpp>
#include <bauhof/storable_texts.hpp>
#include <platform/error.hpp>
#include <platform/log.hpp>
#include <platform/text.hpp>
#include <werkmolch_openproject/paging.hpp>

#include <fmt/format.h>
#include <utility>

namespace bauhof {

using bauhof_basisdaten::GristDauerauftrag;

ProjectList list_projects(const werkmolch_openproject::OpenProjectHandle& openproject) {
  ProjectList projects;
  std::unordered_set<std::uint64_t> listed;
  werkmolch_openproject::walk_pages([&](std::uint64_t page) { return openproject.projects(page); },
                                    [&](const auto& answer, std::uint64_t) {
                                      for (const auto& project : answer._embedded.elements) {
                                        projects.by_name.insert_or_assign(project.name, project.id);
                                        // A project may come again on a later page when the
                                        // listing shifts while it is read.
                                        if (listed.insert(project.id).second) {
                                          projects.ids.push_back(project.id);
                                        }
                                      }
                                    });
  return projects;
}

std::unordered_set<std::uint64_t> existing_dauerauftrag_numbers(
    const ProjektHandle& projekt, const std::vector<std::uint64_t>& project_ids,
    std::int32_t year) {
  std::unordered_set<std::uint64_t> numbers;
  for (const std::uint64_t id : project_ids) {
    collect_existing_dauerauftrag_numbers(projekt.existing_dauerauftraege(id, year), numbers);
  }
  return numbers;
}

DauerauftragScan scan_dauerauftraege(std::vector<GristDauerauftrag> dauerauftraege,
                                     const ProjectMap& projects,
                                     const std::unordered_set<std::uint64_t>& existing,
                                     std::int32_t year, std::optional<std::uint64_t> limit) {
  DauerauftragScan result;
  for (auto& dauerauftrag : dauerauftraege) {
    if (dauerauftrag.von_jahr > year || year > dauerauftrag.bis_jahr) {
      continue;
    }
    const auto project = projects.find(dauerauftrag.projektzuordnung);
    if (project == projects.end()) {
      result.unknown_project = dauerauftrag.projektzuordnung;
      break;
    }
    if (existing.contains(dauerauftrag.dauerauftrag_id)) {
      result.decisions.push_back(
          fmt::format("Dauerauftrag #{} already created", dauerauftrag.dauerauftrag_id));
      ++result.already_created;
    } else if (!limit || result.chosen.size() < *limit) {
      result.decisions.push_back(fmt::format("Will create in {} ({}): {}",
                                             platform::quoted(project->first), project->second,
                                             bauhof_basisdaten::debug_form(dauerauftrag)));
      result.chosen.push_back({project->second, std::move(dauerauftrag)});
    }
    if (limit && result.chosen.size() >= *limit) {
      result.decisions.push_back(
          fmt::format("Not creating more than {} because of --limit flag.", *limit));
      break;
    }
  }
  return result;
}

void report_scan(const DauerauftragScan& scan, std::string_view log_target) {
  for (const auto& decision : scan.decisions) {
    LOG_INFO(log_target, "{}", decision);
  }
  if (scan.unknown_project) {
    throw platform::Error(fmt::format("Unable to find a project id that corresponds to the name {}",
                                      platform::quoted(*scan.unknown_project)));
  }
}

void refuse_unrecognisable_dauerauftraege(const std::vector<ChosenDauerauftrag>& chosen) {
  for (const auto& entry : chosen) {
    const auto& dauerauftrag = entry.dauerauftrag;
    if (!dauerauftrag_text_recognisable(dauerauftrag.text)) {
      throw platform::Error(
          fmt::format("Not creating Dauerauftrag #{} with the text {}: an empty text or a line "
                      "feed in it keeps its work package from being recognised, and every run "
                      "would create it again",
                      dauerauftrag.dauerauftrag_id, platform::quoted(dauerauftrag.text)));
    }
  }
}

void refuse_unstorable_dauerauftraege(const std::vector<ChosenDauerauftrag>& chosen) {
  for (const auto& entry : chosen) {
    refuse_unstorable_texts(entry.dauerauftrag);
  }
}

void create_dauerauftraege(ProjektHandle& projekt, std::vector<ChosenDauerauftrag> chosen,
                           std::int32_t year) {
  for (auto& entry : chosen) {
    projekt.create_dauerauftrag(entry.project_id, std::move(entry.dauerauftrag), year);
  }
}

}  // namespace bauhof
