/*
 * Registers every answer the fake server gives a fetch-work-costs run, before anything is timed.
 * serve_work_costs adds the project, a list custom field of twenty options, the form and one
 * answer per work package, each linking one option. serve_time_entries then renders all time-entry
 * pages once into a shared vector, which its handler indexes by the "offset" query. party_json
 * only fills a legal name into a fixed party record.
 */
#include "work_costs_scenario.hpp"

#include <fake_openproject_json.hpp>

#include <fmt/format.h>
#include <memory>
#include <vector>

namespace bench {
namespace {

namespace json = fakes::openproject_json;
using fakes::CannedResponse;

constexpr std::uint64_t kProjectId = 1;
constexpr std::uint64_t kPageSize = 100;
constexpr int kGroups = 20;

// Hours as OpenProject writes them: whole hours, quarters, and now and then odd minutes.
std::string hours_of_entry(std::uint64_t id) {
  // Example: id 7 gives 15 * 7 + 7 % 11 = 112 minutes, "PT1H52M"; id 32 gives "PT0H0M"; the most
  // is 465 + 10 = 475 minutes, "PT7H55M".
  const std::uint64_t minutes = 15 * (id % 32) + (id % 7 == 0 ? id % 11 : 0);
  return fmt::format("PT{}H{}M", minutes / 60, minutes % 60);
}

void serve_time_entries(fakes::FakeOpenProject& op, std::uint64_t entries,
                        std::uint64_t work_packages) {
  const std::string api = op.api_path("");
  auto pages = std::make_shared<std::vector<std::string>>();
  // Each page holds kPageSize entries and the last holds the rest: 250 entries give ids 1-100,
  // 101-200 and 201-250.
  for (std::uint64_t first = 1; first <= entries; first += kPageSize) {
    nlohmann::json elements = nlohmann::json::array();
    for (std::uint64_t id = first; id < first + kPageSize && id <= entries; ++id) {
      fakes::FakeTimeEntry entry;
      entry.id = id;
      entry.project_id = kProjectId;
      // Entries go to the work packages in turn: with 3 work packages, ids 1, 2, 3, 4 book on 1,
      // 2, 3, 1.
      entry.work_package_id = 1 + (id - 1) % work_packages;
      entry.spent_on = fmt::format("2024-01-{:02}", 1 + id % 31);
      entry.hours = hours_of_entry(id);
      entry.comment = fmt::format("Eintrag {}", id);
      elements.push_back(json::time_entry(entry, api));
    }
    pages->push_back(
        json::collection(entries, kPageSize, pages->size() + 1, std::move(elements), api).dump());
  }
  op.answer("GET", op.api_path("time_entries"), [pages](const fakes::RecordedRequest& request) {
    // The offset is read as the page number counted from 1, not as an element count; without one,
    // page 1 is sent, and 0 or a page past the last gets 404.
    const std::size_t page = std::stoul(request.query_value("offset").value_or("1"));
    if (page == 0 || page > pages->size()) {
      return CannedResponse::hal_json("{}", 404);
    }
    return CannedResponse::hal_json((*pages)[page - 1]);
  });
}

}  // namespace

void serve_work_costs(fakes::FakeOpenProject& op, std::uint64_t entries,
                      std::uint64_t work_packages) {
  const fakes::FakeProject project{kProjectId, "bench", "Bench"};
  op.add_project(project);
  const std::string api = op.api_path("");
  std::vector<std::pair<std::string, std::string>> options;
  for (int group = 1; group <= kGroups; ++group) {
    options.emplace_back(op.api_path(fmt::format("custom_options/{}", group)),
                         fmt::format("1.{:02}.{:02} Kostenstelle {}", group / 10, group, group));
  }
  const fakes::FakeCustomField field{7, "Kostenstelle", "CustomOption",
                                     fakes::FakeCustomField::links(options)};
  op.add_custom_field(field);
  // The program asks for the form with POST; the floor replays every URL with GET.
  op.answer("GET", op.api_path(fmt::format("projects/{}/work_packages/form", kProjectId)),
            CannedResponse::hal_json(
                json::work_package_form({field}, {{"href", "/api/v3/types/1"}}, api).dump()));

  for (std::uint64_t id = 1; id <= work_packages; ++id) {
    fakes::FakeWorkPackage wp = fakes::default_work_package(id);
    // id % kGroups picks the option: work package 1 gets "1.00.02 Kostenstelle 2", and work
    // package 20 gets index 0, "1.00.01 Kostenstelle 1".
    wp.extra_links["customField7"] = {{"href", options[id % kGroups].first},
                                      {"title", options[id % kGroups].second}};
    op.answer("GET", op.api_path(fmt::format("work_packages/{}", id)),
              CannedResponse::hal_json(json::work_package(wp, project, api).dump()));
  }
  serve_time_entries(op, entries, work_packages);
}

// Only the legal name differs between seller and buyer; the doubled braces are fmt's literal
// braces of the JSON object.
std::string party_json(const std::string& legal_name) {
  return fmt::format(
      R"({{"legal_name": "{}", "leitweg_id": "04011000-1234512345-06",
 "address": {{"line_1": "Hofweg 1", "city": "Musterstadt", "post_code": "12345", "country_code": "DE"}},
 "contact": {{"name": "Erika Mustermann", "telephone_number": "+49 1234 56789", "email": "bauhof@example.org"}}}})",
      legal_name);
}

}  // namespace bench
