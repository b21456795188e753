#include "cmd/fetch_work_costs_arguments.hpp"

#include "argument_definition.hpp"

#include <platform/text.hpp>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <algorithm>

namespace werkmolch_cli::cmd::fetch_work_costs {
namespace {

using platform::CalendarDate;
using werkmolch_openproject::parse_euro_cent;

constexpr std::array<std::string_view, 2> kOutputFormatNames{"one-big-invoice", "xrdialog1-3"};

constexpr ArgumentDefinition kArguments[] = {
    {.field = "project",
     .names = "--project",
     .value_name = "PROJECT",
     .repeat = Repeat::Repeatable,
     .help = "Project slug to list the"},
    {.field = "group_by_custom_field",
     .names = "--group-by-custom-field",
     .value_name = "GROUP_BY_CUSTOM_FIELD",
     .presence = Presence::Required,
     .help = "The custom field to read"},
    {.field = "from",
     .names = "--from",
     .value_name = "FROM",
     .presence = Presence::Required,
     .check = &check_with<&parse_invoice_date>,
     .help = "The date range start (inclusive) to import from"},
    {.field = "to",
     .names = "--to",
     .value_name = "TO",
     .presence = Presence::Required,
     .check = &check_with<&parse_invoice_date>,
     .help = "The date range end (inclusive) to import until"},
    {.field = "standard_hourly_rate",
     .names = "--standard-hourly-rate",
     .value_name = "STANDARD_HOURLY_RATE",
     .presence = Presence::Required,
     .check = &check_with<&parse_euro_cent>,
     .help = "The hourly rate to be applied to all time entries regardless of hourly rate in "
             "OpenProject (format is `0,00 EUR`)"},
    {.field = "exclude_group_prefix",
     .names = "--exclude-group-prefix",
     .value_name = "EXCLUDE_GROUP_PREFIX",
     .repeat = Repeat::Repeatable,
     .help = "Prefixes of groups to exclude"},
    {.field = "only_groups_with_prefix",
     .names = "--only-groups-with-prefix",
     .value_name = "ONLY_GROUPS_WITH_PREFIX",
     .repeat = Repeat::Repeatable,
     .help = "Limit fetching to only those groups that match the given prefix, allow-list style "
             "The `exclude_group_prefix` still applies"},
    {.field = "invoice_issue_date",
     .names = "--invoice-issue-date",
     .value_name = "INVOICE_ISSUE_DATE",
     .presence = Presence::Required,
     .check = &check_with<&parse_invoice_date>,
     .help = "For which date the invoice should be generated"},
    {.field = "invoice_number",
     .names = "--invoice-number",
     .value_name = "INVOICE_NUMBER",
     .presence = Presence::Required,
     .help = "The invoice number to put on the invoice"},
    // Required, but checked when the record is read, so that a missing or empty one is refused
    // with the reason instead of the parser's bare "is required".
    {.field = "buyer_reference",
     .names = "--buyer-reference",
     .value_name = "BUYER_REFERENCE",
     .help = "Required: the buyer reference of the invoice, which XRechnung requires; usually the "
             "buyer's Leitweg-ID"},
    {.field = "buyer_accounting_reference",
     .names = "--buyer-accounting-reference",
     .value_name = "BUYER_ACCOUNTING_REFERENCE"},
    {.field = "seller_data",
     .names = "--seller-data",
     .value_name = "SELLER_DATA",
     .presence = Presence::Required,
     .kind = ValueKind::Path,
     .help = "JSON-File describing the seller"},
    {.field = "buyer_data",
     .names = "--buyer-data",
     .value_name = "BUYER_DATA",
     .presence = Presence::Required,
     .kind = ValueKind::Path,
     .help = "JSON-File describing the buyer"},
    {.field = "output",
     .names = "--output,-o",
     .value_name = "OUTPUT",
     .presence = Presence::Required,
     .kind = ValueKind::Path,
     .help = "Where to write the XRechnung to"},
    {.field = "output_format",
     .names = "--output-format",
     .value_name = "OUTPUT_FORMAT",
     .presence = Presence::Required,
     .check = &check_with<&parse_output_format>,
     .help = "Which invoice format to write",
     .possible_values = "{one-big-invoice,xrdialog1-3}"},
    {.field = "group_filter",
     .names = "--group-filter",
     .value_name = "GROUP_FILTER",
     .help = "Filter down to a specific value of the --group-by-custom-field"},
};

// XRechnung requires the buyer reference (BT-10): the official rules reject every invoice without
// it, and an empty element counts as none.
std::string required_buyer_reference(const ArgumentReader& reader) {
  auto value = reader.optional("buyer_reference");
  if (!value || value->empty()) {
    throw CLI::RequiredError(
        fmt::format("the argument --buyer-reference is {}: XRechnung requires the buyer "
                    "reference, which is usually the buyer's Leitweg-ID",
                    value ? "empty" : "missing"),
        CLI::ExitCodes::RequiredError);
  }
  return std::move(*value);
}

// What the arguments say together: a period that ends before it begins would give an invoice
// without lines, a project given twice would have its booked time counted twice, and a group
// filter on the one big invoice, which holds every group's lines, would bill the hours of the
// groups it seems to leave out.
void refuse_contradictions(const Arguments& arguments) {
  if (arguments.group_filter && arguments.output_format == OutputFormat::OneBigInvoice) {
    throw CLI::ValidationError(
        "the argument --group-filter applies only to --output-format xrdialog1-3; "
        "one-big-invoice bills the lines of every group in one invoice");
  }
  if (arguments.from > arguments.to) {
    throw CLI::ValidationError(fmt::format("the period --from {} --to {} begins after it ends",
                                           arguments.from, arguments.to));
  }
  for (auto slug = arguments.project.begin(); slug != arguments.project.end(); ++slug) {
    if (std::find(arguments.project.begin(), slug, *slug) != slug) {
      throw CLI::ValidationError(
          fmt::format("the project {} is given twice (--project); its booked time is counted once",
                      platform::quoted(*slug)));
    }
  }
}

}  // namespace

std::expected<CalendarDate, std::string> parse_invoice_date(std::string_view text) {
  auto date = CalendarDate::parse(text);
  if (date && (date->year() < 1 || date->year() > 9999)) {
    return std::unexpected(std::string("an invoice takes the years 0001 to 9999"));
  }
  return date;
}

std::expected<OutputFormat, std::string> parse_output_format(std::string_view text) {
  const auto& names = output_format_value_names();
  const auto found = std::find(names.begin(), names.end(), text);
  if (found == names.end()) {
    return std::unexpected(fmt::format("possible values: {}", fmt::join(names, ", ")));
  }
  return static_cast<OutputFormat>(found - names.begin());
}

std::string_view output_format_possible_value(OutputFormat format) {
  return output_format_value_names().at(static_cast<std::size_t>(format));
}

const std::array<std::string_view, 2>& output_format_value_names() {
  return kOutputFormatNames;
}

void define_fetch_work_costs_arguments(CLI::App& subcommand) {
  define_arguments(subcommand, kArguments);
}

Arguments read_fetch_work_costs_arguments(const CLI::App& subcommand) {
  const ArgumentReader reader(subcommand, kArguments);
  // Designated initialisers are evaluated in declaration order, so the first missing required
  // field is the one reported.
  Arguments arguments{
      .project = reader.all("project"),
      .group_by_custom_field = reader.required("group_by_custom_field"),
      .from = reader.required("from", &parse_invoice_date),
      .to = reader.required("to", &parse_invoice_date),
      .standard_hourly_rate = reader.required("standard_hourly_rate", &parse_euro_cent),
      .exclude_group_prefix = reader.all("exclude_group_prefix"),
      .only_groups_with_prefix = reader.all("only_groups_with_prefix"),
      .invoice_issue_date = reader.required("invoice_issue_date", &parse_invoice_date),
      .invoice_number = reader.required("invoice_number"),
      .buyer_reference = required_buyer_reference(reader),
      .buyer_accounting_reference = reader.optional("buyer_accounting_reference"),
      .seller_data = reader.required_path("seller_data"),
      .buyer_data = reader.required_path("buyer_data"),
      .output = reader.required_path("output"),
      .output_format = reader.required("output_format", &parse_output_format),
      .group_filter = reader.optional("group_filter"),
  };
  refuse_contradictions(arguments);
  return arguments;
}

}  // namespace werkmolch_cli::cmd::fetch_work_costs
