#include <werkkosten/invoice_documents.hpp>

#include <werkkosten/invoice_groups.hpp>

#include <platform/template.hpp>
#include <werkkosten_templates/templates.hpp>

#include <utility>

namespace werkkosten {

namespace {

// The metadata rendered from an invoice's context, which gains the name of the invoice file. The
// viewer looks the file up by that name as it stands, so it is written without entities; the name
// rules leave no "&" in it and line breaks are refused before, so it cannot break the line.
std::string render_metadata(platform::TemplateValue::Map context,
                            std::string_view xrechnung_file_name) {
  context.insert_or_assign("xrechnung_filename",
                           platform::VerbatimText{std::string(xrechnung_file_name)});
  return platform::render_template(templates::kXrdialogMetadata, context);
}

}  // namespace

std::string render_xrechnung(const FilterData& filter, const InvoiceData& invoice,
                             const TotalData& total, std::span<const LineData> lines) {
  return platform::render_template(templates::kXrechnungXml,
                                   invoice_context(filter, invoice, total, lines));
}

std::string render_xrdialog_metadata(const FilterData& filter, const InvoiceData& invoice,
                                     const TotalData& total, std::span<const LineData> lines,
                                     std::string_view xrechnung_file_name) {
  return render_metadata(invoice_context(filter, invoice, total, lines), xrechnung_file_name);
}

GroupDocuments render_group_documents(const FilterData& filter, const InvoiceData& invoice,
                                      std::span<const LineData> lines, const std::string& key,
                                      std::string_view xrechnung_file_name) {
  const auto group_lines = lines_of_group(lines, key);
  const auto sum = sum_of_costs(group_lines);
  const InvoiceData group_invoice{invoice.number,          invoice.issue_date,
                                  invoice.buyer_reference, key,
                                  invoice.seller.clone(),  invoice.buyer.clone()};
  // Both documents are rendered from one context.
  auto context = invoice_context(filter, group_invoice, TotalData::of(sum), group_lines);
  std::string xrechnung = platform::render_template(templates::kXrechnungXml, context);
  return {sum, std::move(xrechnung), render_metadata(std::move(context), xrechnung_file_name)};
}

}  // namespace werkkosten
