#include <werkkosten/invoice_documents.hpp>

#include <werkkosten/invoice_groups.hpp>

#include <platform/template.hpp>
#include <werkkosten_templates/templates.hpp>

namespace werkkosten {

std::string render_xrechnung(const FilterData& filter, const InvoiceData& invoice,
                             const TotalData& total, std::span<const LineData> lines) {
  return platform::render_template(templates::kXrechnungXml,
                                   invoice_context(filter, invoice, total, lines));
}

std::string render_xrdialog_metadata(const FilterData& filter, const InvoiceData& invoice,
                                     const TotalData& total, std::span<const LineData> lines,
                                     std::string_view xrechnung_file_name) {
  auto context = invoice_context(filter, invoice, total, lines);
  context.insert_or_assign("xrechnung_filename", xrechnung_file_name);
  return platform::render_template(templates::kXrdialogMetadata, context);
}

GroupDocuments render_group_documents(const FilterData& filter, const InvoiceData& invoice,
                                      std::span<const LineData> lines, const std::string& key,
                                      std::string_view xrechnung_file_name) {
  const auto group_lines = lines_of_group(lines, key);
  const auto sum = sum_of_costs(group_lines);
  const InvoiceData group_invoice{invoice.number,          invoice.issue_date,
                                  invoice.buyer_reference, key,
                                  invoice.seller.clone(),  invoice.buyer.clone()};
  const auto total = TotalData::of(sum);
  return {sum, render_xrechnung(filter, group_invoice, total, group_lines),
          render_xrdialog_metadata(filter, group_invoice, total, group_lines, xrechnung_file_name)};
}

}  // namespace werkkosten
