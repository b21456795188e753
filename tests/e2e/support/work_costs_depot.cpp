#include "support/work_costs_depot.hpp"

#include "support/openproject_cli.hpp"

#include <fmt/format.h>

namespace e2e {

WorkCostsDepot::WorkCostsDepot() {
  op.set_page_size(2);
  op.add_project({42, "bauhof", "Bauhof"});
  op.add_project({43, "gruen", "Grünflächen"});
  op.add_custom_field({7, "Kostenstelle", "CustomOption",
                       fakes::FakeCustomField::links({{option(1), "1.02.03 North yard"},
                                                      {option(2), "4711/2 Park & Ride"},
                                                      {option(3), "1.9 Y"},
                                                      {option(4), "3.1 Z"},
                                                      {option(5), "A/1 Lawn"},
                                                      {option(6), "A/2 Hedge"}})});
  work_package(42, 100, "Rasen mähen", link(1));
  work_package(42, 101, "Parkplatz", nlohmann::json::array({link(2)}));
  work_package(42, 102, "Ohne Gruppe", nlohmann::json::array());
  work_package(42, 103, "Ohne Feld", nullptr);
  work_package(43, 104, "Hof kehren", link(1));
  work_package(43, 105, "Rasen", nlohmann::json::array({link(5), link(6)}));
  work_package(43, 106, "Hecke", link(6));
  work_package(43, 107, "Fremd", link(99));
  work_package(43, 108, "Y", link(3));
  work_package(43, 109, "Z", link(4));

  entry(1, 42, 100, "2024-01-10", "PT1H30M");
  entry(2, 42, 100, "2024-01-11", "PT0.5S");
  entry(3, 42, 101, "2024-01-12", "PT2H");
  entry(4, 42, 102, "2024-01-13", "PT1H");
  entry(5, 42, 103, "2024-01-14", "PT0S");
  entry(6, 42, std::nullopt, "2024-01-15", "PT3H");
  entry(7, 42, 101, "2024-02-01", "PT9H");  // after the period
  entry(8, 43, 104, "2024-01-02", "PT1H");
  entry(9, 43, 105, "2024-01-31", "PT16M40S");
  entry(10, 43, 106, "2024-01-03", "PT0S");
  entry(11, 43, 107, "2024-01-04", "PT1H");
  entry(12, 43, 108, "2024-01-05", "PT1H");
  entry(13, 43, 109, "2024-01-06", "PT1H");
}

std::string WorkCostsDepot::option(int id) const {
  return op.api_path(fmt::format("custom_options/{}", id));
}

nlohmann::json WorkCostsDepot::link(int id) const {
  return {{"href", option(id)}, {"title", "ignored"}};
}

void WorkCostsDepot::work_package(std::uint64_t project, std::uint64_t id, std::string subject,
                                  nlohmann::json group) {
  fakes::FakeWorkPackage wp;
  wp.id = id;
  wp.subject = std::move(subject);
  if (!group.is_null()) {
    wp.extra_links["customField7"] = std::move(group);
  }
  op.add_work_package(project, std::move(wp));
}

void WorkCostsDepot::entry(std::uint64_t id, std::uint64_t project, std::optional<std::uint64_t> wp,
                           std::string day, std::string hours) {
  op.add_time_entry(
      fakes::FakeTimeEntry{id, project, wp, std::move(day), std::move(hours), "", {}});
}

ProcessResult WorkCostsDepot::run(WorkCostsCommand command, const ProcessOptions& options) const {
  if (command.output.empty()) {
    command.output = dir.path() / "invoice.xml";
  }
  return run_cli_against(op, command.args(), options);
}

}  // namespace e2e
