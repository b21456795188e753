#include "support/work_costs_cli.hpp"

#include <fmt/format.h>

namespace e2e {

std::filesystem::path WorkCostsCommand::fixture(const std::string& name) {
  return std::filesystem::path(WERKMOLCH_SOURCE_DIR) / "tests/e2e/fixtures" / name;
}

std::vector<std::string> WorkCostsCommand::args() const {
  std::vector<std::string> all{"fetch-work-costs"};
  for (const auto& project : projects) {
    all.insert(all.end(), {"--project", project});
  }
  all.insert(all.end(), {"--group-by-custom-field",
                         group_by_custom_field,
                         "--from",
                         from,
                         "--to",
                         to,
                         "--standard-hourly-rate",
                         rate,
                         "--invoice-issue-date",
                         issue_date,
                         "--invoice-number",
                         invoice_number,
                         "--seller-data",
                         seller.string(),
                         "--buyer-data",
                         buyer.string(),
                         "--output",
                         output.string(),
                         "--output-format",
                         format});
  if (buyer_reference) {
    all.insert(all.end(), {"--buyer-reference", *buyer_reference});
  }
  all.insert(all.end(), extra.begin(), extra.end());
  return all;
}

ProcessOptions work_costs_debug_log() {
  ProcessOptions options;
  options.env["WERKMOLCH_LOG"] = "info,werkmolch_cli::cmd::fetch_work_costs=debug";
  return options;
}

std::string work_costs_log(const std::string& level, const std::string& message) {
  return fmt::format("[TIMESTAMP {:<5} werkmolch_cli::cmd::fetch_work_costs] {}\n", level, message);
}

}  // namespace e2e
