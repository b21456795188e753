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

std::unordered_set<std::uint64_t> existing_dauerauftrag_numbers(const ProjektHandle& projekt,
                                                                const ProjectMap& projects,
                                                                std::int32_t year) {
  std::unordered_set<std::uint64_t> numbers;
  for (const auto& [name, id] : projects) {
    collect_existing_dauerauftrag_numbers(projekt.existing_dauerauftraege(id, year), numbers);
  }
  return numbers;
}

DauerauftragScan scan_dauerauftraege(std::vector<GristDauerauftrag> dauerauftraege,
                                     const ProjectMap& projects,
                                     const std::unordered_set<std::uint64_t>& existing,
                                     std::int32_t year, std::optional<std::uint64_t> limit,
                                     std::string_view log_target) {
  DauerauftragScan result;
  for (auto& dauerauftrag : dauerauftraege) {
    if (dauerauftrag.von_jahr > year || year > dauerauftrag.bis_jahr) {
      continue;
    }
    const auto project = projects.find(dauerauftrag.projektzuordnung);
    if (project == projects.end()) {
      throw platform::Error(
          fmt::format("Unable to find a project id that corresponds to the name {}",
                      platform::quoted(dauerauftrag.projektzuordnung)));
    }
    if (existing.contains(dauerauftrag.dauerauftrag_id)) {
      LOG_INFO(log_target, "Dauerauftrag #{} already created", dauerauftrag.dauerauftrag_id);
      ++result.already_created;
    } else if (!limit || result.chosen.size() < *limit) {
      LOG_INFO(log_target, "Will create in {} ({}): {}", platform::quoted(project->first),
               project->second, bauhof_basisdaten::debug_form(dauerauftrag));
      result.chosen.push_back({project->second, std::move(dauerauftrag)});
    }
    if (limit && result.chosen.size() >= *limit) {
      LOG_INFO(log_target, "Not creating more than {} because of --limit flag.", *limit);
      break;
    }
  }
  return result;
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
