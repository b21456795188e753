#include <werkkosten/invoice_data.hpp>

#include <platform/text.hpp>

namespace werkkosten {
namespace {

using platform::Decimal;
using platform::TemplateValue;

// The most digits an invoice's quantity may have: the XML Schema processor of the official
// XRechnung validation (libxml2) refuses an xs:decimal with more than 24 digits (a leading "0."
// not counted), and every document the program writes must pass it. Hours with up to 28
// fractional digits would not.
constexpr std::uint32_t kMaxQuantityDigits = 24;

// The hours as an invoice line's quantity: unchanged when they fit the digits, otherwise rounded
// half away from zero to the largest scale at which they do (0.2777777777777777777777777778
// becomes 0.277777777777777777777778).
Decimal quantity_of(const Decimal& hours) {
  const std::string whole = hours.floor().to_string();
  const auto whole_digits =
      static_cast<std::uint32_t>(whole == "0" ? 0 : whole.size() - (hours.is_negative() ? 1 : 0));
  if (whole_digits + hours.scale() <= kMaxQuantityDigits || whole_digits >= kMaxQuantityDigits) {
    return hours;
  }
  return hours.round_half_away_from_zero(kMaxQuantityDigits - whole_digits);
}

// An optional text as the templates take it: a blank one is left out like an empty one, since
// the official rules read an element of only white space as empty, and an empty element breaks
// them.
std::optional<std::string> unless_blank(const std::optional<std::string>& text) {
  return text && !platform::is_blank(*text) ? text : std::nullopt;
}

TemplateValue::Map line_members(const LineData& line) {
  return {
      {"group_title", line.group_title},
      {"hours", quantity_of(line.hours).to_string()},
      {"cost", line.cost.to_string()},
      {"item_net_price", line.item_net_price.to_string()},
  };
}

}  // namespace

TemplateValue serialize_address_data(const AddressData& address) {
  return TemplateValue::Map{
      {"line_1", address.line_1},
      {"line_2", unless_blank(address.line_2)},
      {"line_3", unless_blank(address.line_3)},
      {"city", address.city},
      {"post_code", address.post_code},
      {"country_code", address.country_code},
  };
}

TemplateValue serialize_contact_data(const ContactData& contact) {
  return TemplateValue::Map{
      {"name", contact.name},
      {"telephone_number", contact.telephone_number},
      {"email", contact.email},
  };
}

TemplateValue serialize_party_data(const PartyData& party) {
  return TemplateValue::Map{
      {"legal_name", party.legal_name},
      {"leitweg_id", party.leitweg_id},
      {"address", serialize_address_data(party.address)},
      {"contact", serialize_contact_data(party.contact)},
  };
}

TemplateValue serialize_filter_data(const FilterData& filter) {
  return TemplateValue::Map{
      {"from_date", filter.from_date.to_string()},
      {"to_date", filter.to_date.to_string()},
  };
}

TemplateValue serialize_invoice_data(const InvoiceData& invoice) {
  return TemplateValue::Map{
      {"number", invoice.number},
      {"issue_date", invoice.issue_date.to_string()},
      {"buyer_reference", unless_blank(invoice.buyer_reference)},
      {"buyer_accounting_reference", unless_blank(invoice.buyer_accounting_reference)},
      {"seller", serialize_party_data(invoice.seller)},
      {"buyer", serialize_party_data(invoice.buyer)},
  };
}

TemplateValue serialize_total_data(const TotalData& total) {
  return TemplateValue::Map{
      {"cost", total.cost.to_string()},
      {"payable_rounding", total.payable_rounding.to_string()},
      {"payable_amount", total.payable_amount.to_string()},
  };
}

TemplateValue serialize_line_data(const LineData& line) {
  return line_members(line);
}

TemplateValue serialize_invoice_line(const LineData& line, std::size_t position) {
  TemplateValue::Map members = line_members(line);
  members.emplace("position", std::to_string(position));
  members.emplace("accounting_cost", unless_blank(std::string(accounting_cost(line))));
  return members;
}

TemplateValue::Map invoice_context(const FilterData& filter, const InvoiceData& invoice,
                                   const TotalData& total, std::span<const LineData> lines) {
  TemplateValue::List items;
  items.reserve(lines.size());
  for (const auto& line : lines) {
    items.push_back(serialize_invoice_line(line, items.size() + 1));
  }
  return {
      {"filter", serialize_filter_data(filter)},
      {"invoice", serialize_invoice_data(invoice)},
      {"total", serialize_total_data(total)},
      {"items", std::move(items)},
  };
}

}  // namespace werkkosten
