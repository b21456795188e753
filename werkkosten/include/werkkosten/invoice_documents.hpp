#pragma once

// The invoice documents: the XRechnung 3.0 invoice and the ".directory" metadata file of the
// xrdialog1-3 layout, each rendered from a template compiled into the library with every value
// escaped (the values as `invoice_context` makes them).
//
// The texts end with the line break after their last line; the writer adds one more, so a
// written file ends with an empty line.

#include <werkkosten/invoice_data.hpp>
#include <werkkosten/line_data.hpp>

#include <platform/decimal.hpp>

#include <span>
#include <string>
#include <string_view>

namespace werkkosten {

// The XRechnung 3.0 UBL invoice: one cac:InvoiceLine per line, in their order, numbered from 1,
// each booked on its `accounting_cost` (no cbc:AccountingCost when that is blank, nor for the
// document when the buyer accounting reference is blank or absent). Throws
// platform::TemplateError.
std::string render_xrechnung(const FilterData& filter, const InvoiceData& invoice,
                             const TotalData& total, std::span<const LineData> lines);

// The metadata file for XRDialog (file-based metadata format 1.3) of the same invoice, naming
// `xrechnung_file_name`, the invoice file beside it: that name is written as it stands (the viewer
// looks the file up by it), every other value escaped. Throws platform::TemplateError.
std::string render_xrdialog_metadata(const FilterData& filter, const InvoiceData& invoice,
                                     const TotalData& total, std::span<const LineData> lines,
                                     std::string_view xrechnung_file_name);

// The two documents of one group's directory in the xrdialog1-3 layout, with the group's sum.
struct GroupDocuments {
  platform::Decimal sum;
  std::string xrechnung;
  std::string metadata;
};

// The group `key`'s invoice: its lines of `lines` (`lines_of_group`) summed, the invoice booked on
// the key (it replaces the buyer accounting reference of `invoice`), and the metadata naming the
// invoice file `xrechnung_file_name`. Throws platform::TemplateError, and the general error value
// when the sum leaves the decimal range.
GroupDocuments render_group_documents(const FilterData& filter, const InvoiceData& invoice,
                                      std::span<const LineData> lines, const std::string& key,
                                      std::string_view xrechnung_file_name);

}  // namespace werkkosten
