#include "cmd/fetch_work_costs.hpp"

#include "cmd/fetch_work_costs_outputs.hpp"
#include "cmd/project_slug.hpp"

#include <config_loader/load_data_file.hpp>
#include <platform/error.hpp>
#include <platform/log.hpp>
#include <platform/output.hpp>
#include <werkkosten/collect_project_time.hpp>
#include <werkkosten/line_data.hpp>
#include <werkkosten/party_data.hpp>
#include <werkmolch_openproject/handle.hpp>

namespace werkmolch_cli::cmd::fetch_work_costs {
namespace {

constexpr const char* kTarget = "werkmolch_cli::cmd::fetch_work_costs";

werkkosten::CollectedTime collect_time(const werkmolch_openproject::OpenProjectHandle& handle,
                                       const Arguments& arguments) {
  const werkkosten::CollectionArguments collection{arguments.group_by_custom_field,
                                                   arguments.only_groups_with_prefix,
                                                   arguments.exclude_group_prefix};
  werkkosten::CollectedTime collected;
  for (const auto& slug : arguments.project) {
    LOG_INFO(kTarget, "Collecting data for project: {}", slug);
    const std::uint64_t project_id = resolve_project_or_stop(handle, slug, kTarget);
    werkkosten::collect_project_time(
        handle, collection,
        werkkosten::project_filter_sets(project_id, arguments.from, arguments.to), collected,
        project_id);
  }
  return collected;
}

}  // namespace

void run(const werkmolch_openproject::OpenProjectHandle& handle, const Arguments& arguments) {
  auto seller = config_loader::load_data_file<werkkosten::PartyData>(arguments.seller_data);
  auto buyer = config_loader::load_data_file<werkkosten::PartyData>(arguments.buyer_data);
  const auto collected = collect_time(handle, arguments);
  const auto priced =
      werkkosten::price_lines(collected, werkkosten::hourly_rate(arguments.standard_hourly_rate));
  const werkkosten::InvoiceData invoice{
      arguments.invoice_number,  arguments.invoice_issue_date,
      arguments.buyer_reference, arguments.buyer_accounting_reference,
      std::move(seller),         std::move(buyer)};
  write_invoices(arguments, invoice, collected, priced);

  for (const auto& line :
       werkkosten::cost_table_lines(priced, collected, arguments.standard_hourly_rate)) {
    platform::print_stdout(line);
  }
}

}  // namespace werkmolch_cli::cmd::fetch_work_costs
