#pragma once

// The documents of fetch-work-costs: the XRechnung invoice and the ".directory" metadata file of
// the xrdialog1-3 layout, each rendered from an embedded template with every value escaped.
//
// Both take the invoice's template values by name: "filter" (from_date, to_date), "invoice"
// (number, issue_date, buyer_reference, buyer_accounting_reference, seller, buyer), "total"
// (cost, payable_rounding, payable_amount) and "items" (each with group_title, hours, cost,
// item_net_price). A party has legal_name, leitweg_id, address (line_1, line_2, line_3, city,
// post_code, country_code) and contact (name, telephone_number, email). Dates and decimals are
// already texts; an absent optional text is null, and an empty one counts as absent.
//
// The texts end with the line break after their last line; the writer adds one more, so a
// written file ends with an empty line.

#include <platform/template.hpp>

#include <string>

namespace werkmolch_cli::cmd::fetch_work_costs {

// The XRechnung 3.0 UBL invoice: one cac:InvoiceLine per element of "items", in their order,
// numbered from 1, each booked on its title up to the first blank (no cbc:AccountingCost when
// that is empty, nor for the document when buyer_accounting_reference is empty). Throws
// platform::TemplateError, also when "items" is not a list of members with a text group_title.
std::string render_xrechnung(const platform::TemplateValue::Map& context);

// The metadata file for XRDialog (file-based metadata format 1.3), from the same values plus
// "xrechnung_filename", the name of the invoice file beside it. Throws platform::TemplateError.
std::string render_xrdialog_metadata(const platform::TemplateValue::Map& context);

}  // namespace werkmolch_cli::cmd::fetch_work_costs
