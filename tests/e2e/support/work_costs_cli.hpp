#pragma once

#include "support/cli.hpp"
#include "support/process.hpp"

#include <fake_openproject.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A command line of fetch-work-costs with everything required; each member can be changed
// before `args()` builds it. The party files default to the fixtures' seller and buyer.
struct WorkCostsCommand {
  std::vector<std::string> projects{"bauhof"};
  std::string group_by_custom_field = "customfield7";
  std::string from = "2024-01-01";
  std::string to = "2024-01-31";
  std::string rate = "45,00 EUR";
  std::string issue_date = "2024-02-05";
  std::string invoice_number = "R-2024/17";
  // The buyer's Leitweg-ID; none leaves the option out.
  std::optional<std::string> buyer_reference = "04011000-1234512345-07";
  std::filesystem::path seller = fixture("seller.json");
  std::filesystem::path buyer = fixture("buyer.json");
  std::filesystem::path output;
  std::string format = "one-big-invoice";
  std::vector<std::string> extra;

  // A file of tests/e2e/fixtures.
  static std::filesystem::path fixture(const std::string& name);

  std::vector<std::string> args() const;
};

// The environment of a run whose log shows this subcommand's debug lines and every other
// target's info lines.
ProcessOptions work_costs_debug_log();

// One log line as standard error shows it with a masked timestamp, for the subcommand's target:
// log_line("DEBUG", "Found project id: 42").
std::string work_costs_log(const std::string& level, const std::string& message);

}  // namespace e2e
