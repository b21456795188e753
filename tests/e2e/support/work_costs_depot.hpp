#pragma once

#include "support/cli.hpp"
#include "support/process.hpp"
#include "support/work_costs_cli.hpp"

#include <fake_openproject.hpp>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace e2e {

// Two projects of a depot, "bauhof" (42) and "gruen" (43), served two elements a page, with
// time booked in January 2024. Their work packages point to values of the list field
// customField7 ("Kostenstelle") in every form OpenProject uses: one link, a list of links, an
// empty list, no member, an href that is not an allowed value. Titles: "1.02.03 North yard"
// (both projects), "4711/2 Park & Ride", "1.9 Y", "3.1 Z", "A/1 Lawn", "A/2 Hedge".
class WorkCostsDepot {
 public:
  WorkCostsDepot();

  // The href of allowed value `id` of customField7, and a link to it.
  std::string option(int id) const;
  nlohmann::json link(int id) const;

  // A work package whose customField7 member is `group` (none when null).
  void work_package(std::uint64_t project, std::uint64_t id, std::string subject,
                    nlohmann::json group);
  void entry(std::uint64_t id, std::uint64_t project, std::optional<std::uint64_t> wp,
             std::string day, std::string hours);

  // Runs the command; without an output it writes the one big invoice into `dir`.
  ProcessResult run(WorkCostsCommand command,
                    const ProcessOptions& options = work_costs_debug_log()) const;

  fakes::FakeOpenProject op;
  TempDir dir;
};

}  // namespace e2e
