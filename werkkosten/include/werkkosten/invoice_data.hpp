#pragma once

#include <werkkosten/line_data.hpp>
#include <werkkosten/party_data.hpp>

#include <platform/date.hpp>
#include <platform/decimal.hpp>
#include <platform/template.hpp>

#include <optional>
#include <span>
#include <string>

namespace werkkosten {

// The period an invoice covers: the days from `from_date` to `to_date`, both included.
struct FilterData {
  platform::CalendarDate from_date;
  platform::CalendarDate to_date;
};

// What an invoice says besides its lines and sums: its number and day, the buyer's references
// and the two parties.
struct InvoiceData {
  std::string number;
  platform::CalendarDate issue_date;
  std::optional<std::string> buyer_reference;
  std::optional<std::string> buyer_accounting_reference;
  PartyData seller;
  PartyData buyer;
};

// The sums of an invoice: the net sum, the payable rounding (always 0) and the payable amount
// (equal to the net sum).
struct TotalData {
  platform::Decimal cost;
  platform::Decimal payable_rounding;
  platform::Decimal payable_amount;

  // The sums of an invoice whose lines add up to `sum`.
  static TotalData of(const platform::Decimal& sum) { return {sum, platform::Decimal(), sum}; }
};

// Template values: each record as a map with its members' names, dates as YYYY-MM-DD,
// decimals in their text form, optional texts that are absent or hold only white space
// (`platform::is_blank`) as null, so that the templates leave their elements out as they leave
// out the empty text. A line's hours are written as its
// invoice quantity (`invoice_quantity`).
platform::TemplateValue serialize_address_data(const AddressData& address);
platform::TemplateValue serialize_contact_data(const ContactData& contact);
platform::TemplateValue serialize_party_data(const PartyData& party);
platform::TemplateValue serialize_filter_data(const FilterData& filter);
platform::TemplateValue serialize_invoice_data(const InvoiceData& invoice);
platform::TemplateValue serialize_total_data(const TotalData& total);
platform::TemplateValue serialize_line_data(const LineData& line);

// A line as an invoice line: its values with its number on the invoice (`position`, from 1) and
// the cost centre it is booked on (`accounting_cost`; null when it holds only white space).
platform::TemplateValue serialize_invoice_line(const LineData& line, std::size_t position);

// The context of one invoice document: "filter", "invoice", "total" and "items" (the invoice
// lines in the given order, numbered from 1).
platform::TemplateValue::Map invoice_context(const FilterData& filter, const InvoiceData& invoice,
                                             const TotalData& total,
                                             std::span<const LineData> lines);

}  // namespace werkkosten
