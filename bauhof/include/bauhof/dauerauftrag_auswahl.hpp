#pragma once

// Which standing orders of a year are to be created: every project's id by its name, the
// numbers the projects already hold, and the scan of Grist's standing orders against both.

#include <bauhof/projekt_handle.hpp>
#include <bauhof_basisdaten/grist_dauerauftrag.hpp>
#include <werkmolch_openproject/handle.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bauhof {

// Every project's name to its id.
using ProjectMap = std::unordered_map<std::string, std::uint64_t>;

// The projects of OpenProject, read page by page. OpenProject lets several projects bear one
// name (subprojects of two parents, a copied project): a new standing order goes into the one
// listed last (`by_name`), but one that any of them holds is already created, so `ids` keeps
// every project, each once, in the order listed.
struct ProjectList {
  ProjectMap by_name;
  std::vector<std::uint64_t> ids;
};

ProjectList list_projects(const werkmolch_openproject::OpenProjectHandle& openproject);

// The numbers of the standing orders of `year` that any of the projects already holds.
std::unordered_set<std::uint64_t> existing_dauerauftrag_numbers(
    const ProjektHandle& projekt, const std::vector<std::uint64_t>& project_ids, std::int32_t year);

// A standing order to create, with the id of the project it goes into.
struct ChosenDauerauftrag {
  std::uint64_t project_id = 0;
  bauhof_basisdaten::GristDauerauftrag dauerauftrag;
};

// What the scan found. It logs nothing itself: a run that cannot create what it chose (no
// database section) stops before it shows any of it.
struct DauerauftragScan {
  std::vector<ChosenDauerauftrag> chosen;
  std::uint64_t already_created = 0;
  // Each decision's log line, in order: "Dauerauftrag #<id> already created", "Will create in
  // <project> (<id>): <debug form>", and "Not creating more than <limit> because of --limit
  // flag." where the limit ended the scan.
  std::vector<std::string> decisions;
  // The name of the project that a standing order in range named and no project bears; the scan
  // ended there.
  std::optional<std::string> unknown_project;
};

// The standing orders valid in `year` to create, in Grist's order, at most `limit` of them; the
// ones already created are counted.
DauerauftragScan scan_dauerauftraege(
    std::vector<bauhof_basisdaten::GristDauerauftrag> dauerauftraege, const ProjectMap& projects,
    const std::unordered_set<std::uint64_t>& existing, std::int32_t year,
    std::optional<std::uint64_t> limit);

// Logs the scan's decisions under `log_target`, then, when a standing order named a project that
// none bears, throws the general error value "Unable to find a project id that corresponds to
// the name <name quoted>" (before anything is created).
void report_scan(const DauerauftragScan& scan, std::string_view log_target);

// A standing order whose name its subject cannot carry back would be created anew on every run:
// throws the general error value for the first such one.
void refuse_unrecognisable_dauerauftraege(const std::vector<ChosenDauerauftrag>& chosen);

// A standing order to create whose budget line or name holds a text that OpenProject's database
// cannot store: throws the general error value for the first one (see storable_texts.hpp).
void refuse_unstorable_dauerauftraege(const std::vector<ChosenDauerauftrag>& chosen);

// Creates the chosen standing orders' work packages of `year` in order; the first failure ends
// it with what was created before kept. The handle needs its database.
void create_dauerauftraege(ProjektHandle& projekt, std::vector<ChosenDauerauftrag> chosen,
                           std::int32_t year);

}  // namespace bauhof
