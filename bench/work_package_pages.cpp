/*
 * Renders the pages of a work-packages collection as JSON text before anything is measured. make
 * starts from the fake's default work package. For the real-shaped kind it adds a description, the
 * links of real_links and the members of real_members, which link and action help build.
 * work_package_pages groups the work packages into pages, wraps each page in a collection and
 * dumps it once, so a later measurement only reads the shared strings.
 */
#include "work_package_pages.hpp"

#include <fake_openproject.hpp>
#include <fake_openproject_json.hpp>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace bench {
namespace {

constexpr std::uint64_t kProjectId = 1;

// An empty title is left out, so an action built with "" carries only href and method.
nlohmann::json link(const std::string& href, std::string_view title = {}) {
  nlohmann::json value = {{"href", href}};
  if (!title.empty()) {
    value["title"] = title;
  }
  return value;
}

// An action is a link that also names its HTTP method.
nlohmann::json action(const std::string& href, std::string_view method, std::string_view title) {
  nlohmann::json value = link(href, title);
  value["method"] = method;
  return value;
}

// The relations beside the fake's own six (self, type, status, priority, project,
// timeEntries), as the sample work package of OpenProject's API documentation has them.
nlohmann::json real_links(std::uint64_t id, const std::string& api) {
  // wp is the work package's own API href, the base of most links below. The bulk delete, log-time
  // and move hrefs have no API prefix.
  const std::string wp = fmt::format("{}work_packages/{}", api, id);
  const std::string subject = fmt::format("Work package {}", id);
  // Some values follow the id. Example: id 45 gives customField3 the href custom_options/105 and
  // the title "61.005.00", and a child with id 1000045.
  nlohmann::json links = {
      {"schema", link(api + "work_packages/schemas/1-1")},
      {"update", action(wp, "patch", "Update " + subject)},
      {"delete", action(fmt::format("/work_packages/bulk?ids={}", id), "delete", "Delete")},
      {"logTime", link(fmt::format("/work_packages/{}/time_entries/new", id), "Log time")},
      {"move", link(fmt::format("/work_packages/{}/move/new", id), "Move")},
      {"attachments", link(wp + "/attachments")},
      {"addAttachment", action(wp + "/attachments", "post", "")},
      {"author", link(api + "users/1", "OpenProject Admin - admin")},
      {"customActions",
       {action(wp + "/custom_actions/153/execute", "post", "Reset"),
        action(wp + "/custom_actions/94/execute", "post", "Forward to accounting")}},
      {"responsible", link(api + "users/23", "Laron Leuschke - Alaina5788")},
      {"relations", link(wp + "/relations", "Show relations")},
      {"revisions", link(wp + "/revisions")},
      {"assignee", link(api + "users/11", "Emmie Okuneva - Adele5450")},
      {"version", link(api + "versions/1", "Version 1")},
      {"availableWatchers", link(wp + "/available_watchers")},
      {"watch",
       {{"href", wp + "/watchers"},
        {"method", "post"},
        {"payload", {{"user", link(api + "users/1")}}}}},
      {"addWatcher",
       {{"href", wp + "/watchers"},
        {"method", "post"},
        {"payload", {{"user", link(api + "users/{user_id}")}}},
        {"templated", true}}},
      {"removeWatcher",
       {{"href", wp + "/watchers/{user_id}"}, {"method", "delete"}, {"templated", true}}},
      {"addRelation", action(api + "relations", "post", "Add relation")},
      {"changeParent", action(api + "work_packages/694", "patch", "Change parent")},
      {"addComment", action(wp + "/activities", "post", "Add comment")},
      {"parent", link(api + "work_packages/1298", "Straßenbeleuchtung Nordring")},
      {"category", link(api + "categories/12", "Grünflächen")},
      {"children", {link(fmt::format("{}work_packages/{}", api, id + 1'000'000), "Mähen")}},
      {"ancestors",
       {link(api + "work_packages/1290", "Root node of hierarchy"),
        link(api + "work_packages/1291", "Intermediate node of hierarchy"),
        link(api + "work_packages/1298", "Straßenbeleuchtung Nordring")}},
      {"watchers", link(wp + "/watchers")},
      {"customField3", link(fmt::format("{}custom_options/{}", api, 100 + id % 40),
                            fmt::format("61.{:03}.00", id % 40))},
  };
  return links;
}

// Example: id 1234 gives percentageDone 34, customField1 "Kostenstelle 10" and customField2 234.
nlohmann::json real_members(std::uint64_t id) {
  return {
      {"scheduleManually", false},
      {"startDate", nullptr},
      {"dueDate", nullptr},
      {"derivedStartDate", nullptr},
      {"derivedDueDate", nullptr},
      {"estimatedTime", "PT2H"},
      {"derivedEstimatedTime", "PT10H"},
      {"percentageDone", id % 100},
      {"customField1", fmt::format("Kostenstelle {}", id % 17)},
      {"customField2", id % 1000},
  };
}

fakes::FakeWorkPackage make(WorkPackageShape shape, std::uint64_t id, const std::string& api) {
  fakes::FakeWorkPackage work_package = fakes::default_work_package(id);
  // A Minimal work package is the fake's default, left unchanged.
  if (shape == WorkPackageShape::RealShaped) {
    work_package.description = fmt::format(
        "Pflege der Grünfläche Nr. {} am Nordring: *mähen*, Laub entfernen, Bänke prüfen.", id);
    work_package.extra_links = real_links(id, api);
    work_package.extra_members = real_members(id);
  }
  return work_package;
}

}  // namespace

std::shared_ptr<const std::vector<std::string>> work_package_pages(WorkPackageShape shape,
                                                                   std::uint64_t count,
                                                                   std::uint64_t page_size,
                                                                   const std::string& api) {
  const fakes::FakeProject project{kProjectId, "bench", "Bench"};
  auto pages = std::make_shared<std::vector<std::string>>();
  // With count 250 and page_size 100, the pages hold ids 1-100, 101-200 and 201-250; a count of 0
  // gives no page at all.
  for (std::uint64_t first = 1; first <= count; first += page_size) {
    nlohmann::json elements = nlohmann::json::array();
    for (std::uint64_t id = first; id < first + page_size && id <= count; ++id) {
      elements.push_back(fakes::openproject_json::work_package(make(shape, id, api), project, api));
    }
    // Each element takes `api` as its href prefix, while the collection itself is given "/". The
    // page number is this page's index counted from 1.
    pages->push_back(fakes::openproject_json::collection(count, page_size, pages->size() + 1,
                                                         std::move(elements), "/")
                         .dump());
  }
  // Handed out as a pointer to const, so the holders can only read the texts made here.
  return pages;
}

}  // namespace bench
