#pragma once

#include <platform/date.hpp>
#include <werkmolch_openproject/euro_cent.hpp>

#include <array>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace werkmolch_cli::cmd::fetch_work_costs {

// The invoice output of fetch-work-costs: one XRechnung document for everything, or one
// directory per invoice for the xrdialog1-3 import.
enum class OutputFormat { OneBigInvoice, XrDialog13 };

// Exactly "one-big-invoice" or "xrdialog1-3" (case-sensitive, no abbreviation); a refusal
// names the possible values.
std::expected<OutputFormat, std::string> parse_output_format(std::string_view text);
// The written form of a format.
std::string_view output_format_possible_value(OutputFormat format);
// The written forms in the order of OutputFormat.
const std::array<std::string_view, 2>& output_format_value_names();

// A date that an invoice carries (its issue date and the days of its period): an ISO 8601
// calendar date with a year from 0001 to 9999, as the invoice's schema takes a date with four
// digits of year and no year 0.
std::expected<platform::CalendarDate, std::string> parse_invoice_date(std::string_view text);

// What fetch-work-costs is asked for: which booked time to collect, how to price it and group it
// into invoices, the invoice data and where the invoices go.
struct Arguments {
  std::vector<std::string> project;
  std::string group_by_custom_field;
  platform::CalendarDate from;
  platform::CalendarDate to;
  werkmolch_openproject::EuroCent standard_hourly_rate;
  std::vector<std::string> exclude_group_prefix;
  std::vector<std::string> only_groups_with_prefix;
  platform::CalendarDate invoice_issue_date;
  std::string invoice_number;
  std::string buyer_reference;
  std::optional<std::string> buyer_accounting_reference;
  std::filesystem::path seller_data;
  std::filesystem::path buyer_data;
  std::filesystem::path output;
  OutputFormat output_format = OutputFormat::OneBigInvoice;
  std::optional<std::string> group_filter;
};

void define_fetch_work_costs_arguments(CLI::App& subcommand);
// Refuses, as the parser's errors are refused, a missing or empty buyer reference, a period whose
// start lies after its end, a project given twice and a group filter on the one big invoice.
Arguments read_fetch_work_costs_arguments(const CLI::App& subcommand);

}  // namespace werkmolch_cli::cmd::fetch_work_costs
