#include "cmd/fetch_work_costs.hpp"

#include "cmd/fetch_work_costs_outputs.hpp"
#include "cmd/project_slug.hpp"

#include <config_loader/load_data_file.hpp>
#include <platform/error.hpp>
#include <platform/log.hpp>
#include <platform/output.hpp>
#include <platform/text.hpp>
#include <werkkosten/collect_project_time.hpp>
#include <werkkosten/invoice_amounts.hpp>
#include <werkkosten/invoice_groups.hpp>
#include <werkkosten/invoice_texts.hpp>
#include <werkkosten/line_data.hpp>
#include <werkkosten/party_data.hpp>
#include <werkmolch_openproject/handle.hpp>

#include <fmt/format.h>

namespace werkmolch_cli::cmd::fetch_work_costs {
namespace {

constexpr const char* kTarget = "werkmolch_cli::cmd::fetch_work_costs";

werkkosten::CollectedTime collect_time(const werkmolch_openproject::OpenProjectHandle& handle,
                                       const Arguments& arguments) {
  const werkkosten::CollectionArguments collection{arguments.group_by_custom_field,
                                                   arguments.only_groups_with_prefix,
                                                   arguments.exclude_group_prefix};
  werkkosten::CollectedTime collected;
  werkkosten::SeenTimeEntries seen;
  for (const auto& slug : arguments.project) {
    LOG_INFO(kTarget, "Collecting data for project: {}", slug);
    const std::uint64_t project_id = resolve_project_or_stop(handle, slug, kTarget);
    werkkosten::collect_project_time(
        handle, collection,
        werkkosten::project_filter_sets(project_id, arguments.from, arguments.to), collected, seen,
        {slug, project_id});
  }
  return collected;
}

// Every text of the command line and the party files that the invoices (and in xrdialog1-3 the
// names and .directory files) will hold, checked before anything is asked of OpenProject.
void require_invoice_inputs(const Arguments& arguments, const werkkosten::PartyData& seller,
                            const werkkosten::PartyData& buyer) {
  using werkkosten::BlankText;
  using werkkosten::PartyRole;
  using werkkosten::TextUse;
  const TextUse use = arguments.output_format == OutputFormat::XrDialog13
                          ? TextUse::InvoiceAndDirectory
                          : TextUse::Invoice;
  werkkosten::require_invoice_party(
      seller, PartyRole::Seller, fmt::format("the seller file {}", arguments.seller_data.string()),
      use);
  werkkosten::require_invoice_party(buyer, PartyRole::Buyer,
                                    fmt::format("the buyer file {}", arguments.buyer_data.string()),
                                    use);
  werkkosten::require_invoice_text(arguments.invoice_number, "the argument --invoice-number",
                                   BlankText::Refused, use);
  werkkosten::require_invoice_text(arguments.buyer_reference, "the argument --buyer-reference",
                                   BlankText::Refused, TextUse::Invoice);
  // xrdialog1-3 books each group on its key instead.
  if (arguments.buyer_accounting_reference &&
      arguments.output_format == OutputFormat::OneBigInvoice) {
    werkkosten::require_invoice_text(*arguments.buyer_accounting_reference,
                                     "the argument --buyer-accounting-reference",
                                     BlankText::RefusedUnlessEmpty, TextUse::Invoice);
  }
}

// In xrdialog1-3 a filter that selects no group would end the run without an invoice, as if
// there were nothing to invoice. Users tend to pass a whole title ("4711/2 Park & Ride") where
// only the key ("4711") selects, so the keys it could select are named.
void require_filter_selects_a_group(const Arguments& arguments,
                                    const werkkosten::CollectedTime& collected) {
  const auto& filter = arguments.group_filter;
  if (arguments.output_format != OutputFormat::XrDialog13 || !filter || filter->empty() ||
      !werkkosten::selected_group_keys(collected.group_keys, filter).empty()) {
    return;
  }
  std::vector<std::string> keys;
  for (const auto& key : werkkosten::selected_group_keys(collected.group_keys, std::nullopt)) {
    keys.push_back(platform::quoted(key));
  }
  throw platform::Error(fmt::format(
      "the argument --group-filter {} selects no group; it takes a group key (a title's first "
      "word up to its first \"/\"), {}",
      platform::quoted(*filter),
      keys.empty() ? "but no group has time booked in the period"
                   : fmt::format("here one of: {}", fmt::join(keys, ", "))));
}

// An invoice without lines is rejected by the official rules, and a script that mails whatever
// lies at --output would send it (or, were nothing written, the last period's invoice). Every
// key in xrdialog1-3 has lines, and a run there without any group writes nothing.
void require_lines_for_one_big_invoice(const Arguments& arguments,
                                       const werkkosten::PricedLines& priced) {
  if (arguments.output_format != OutputFormat::OneBigInvoice || !priced.lines.empty()) {
    return;
  }
  std::string scope;
  if (arguments.project.empty()) {
    scope = " (no --project was given)";
  } else if (!arguments.only_groups_with_prefix.empty() ||
             !arguments.exclude_group_prefix.empty()) {
    scope = " on the groups that --only-groups-with-prefix and --exclude-group-prefix keep";
  }
  throw platform::Error(
      fmt::format("no time was booked for the invoice in the period {} to {}{}, so no invoice "
                  "was written",
                  arguments.from, arguments.to, scope));
}

// Each invoice this run writes (the one big invoice with every line, or in xrdialog1-3 one per
// selected group) can hold its lines and its total.
void require_invoice_lines(const Arguments& arguments, const werkkosten::CollectedTime& collected,
                           const werkkosten::PricedLines& priced) {
  const auto require = [&](std::span<const werkkosten::LineData> lines,
                           const platform::Decimal& total, std::string_view invoice) {
    werkkosten::require_invoice_line_titles(lines, arguments.group_by_custom_field);
    werkkosten::require_invoice_amounts(lines, total, invoice);
  };
  if (arguments.output_format == OutputFormat::OneBigInvoice) {
    require(priced.lines, priced.sum, "the invoice");
    return;
  }
  for (const auto& key :
       werkkosten::selected_group_keys(collected.group_keys, arguments.group_filter)) {
    const auto lines = werkkosten::lines_of_group(priced.lines, key);
    require(lines, werkkosten::sum_of_costs(lines),
            fmt::format("the invoice of group {}", platform::quoted(key)));
  }
}

}  // namespace

void run(const werkmolch_openproject::OpenProjectHandle& handle, const Arguments& arguments) {
  auto seller = config_loader::load_data_file<werkkosten::PartyData>(arguments.seller_data);
  auto buyer = config_loader::load_data_file<werkkosten::PartyData>(arguments.buyer_data);
  require_invoice_inputs(arguments, seller, buyer);
  const auto collected = collect_time(handle, arguments);
  const auto priced =
      werkkosten::price_lines(collected, werkkosten::hourly_rate(arguments.standard_hourly_rate));
  require_lines_for_one_big_invoice(arguments, priced);
  require_filter_selects_a_group(arguments, collected);
  require_invoice_lines(arguments, collected, priced);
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
