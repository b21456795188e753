/*
 * Turns filter, invoice, party, total and line data into TemplateValue maps for the invoice
 * templates, writing decimals and dates as text. invoice_context builds the top-level map from the
 * filter, invoice and total maps plus a list of numbered line items. Optional texts go through
 * unless_blank, so a text of only white space is left out just as an absent one is. Line hours are
 * written through invoice_quantity, so the template shows the same rounded quantity that
 * require_invoice_amounts checks.
 */
#include <werkkosten/invoice_data.hpp>

#include <werkkosten/invoice_amounts.hpp>

#include <platform/text.hpp>

namespace werkkosten {
namespace {

using platform::Decimal;
using platform::TemplateValue;

// An optional text as the templates take it. One of only white space is null, so its element is
// left out as an empty one is (the templates take the empty text as absent): the official rules
// read such an element as empty, and an empty element breaks them.
std::optional<std::string> unless_blank(const std::optional<std::string>& text) {
  // An empty text is passed on as it is, because the templates already treat it as absent. Only a
  // non-empty text of only white space becomes nullopt, and an absent text stays absent.
  return text && !text->empty() && platform::is_blank(*text) ? std::nullopt : text;
}

TemplateValue::Map line_members(const LineData& line) {
  // Both the plain line map and each invoice item start from these four members, so the item form
  // adds its members on top of them.
  return {
      {"group_title", line.group_title},
      {"hours", invoice_quantity(line.hours).to_string()},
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
  // emplace does not replace a key that already exists, and line_members has neither "position"
  // nor "accounting_cost", so both are added.
  TemplateValue::Map members = line_members(line);
  members.emplace("position", std::to_string(position));
  // accounting_cost is the title up to its first space, so "4711 Park" gives "4711". A title that
  // starts with a space gives the empty text, which unless_blank keeps.
  members.emplace("accounting_cost", unless_blank(std::string(accounting_cost(line))));
  return members;
}

TemplateValue::Map invoice_context(const FilterData& filter, const InvoiceData& invoice,
                                   const TotalData& total, std::span<const LineData> lines) {
  TemplateValue::List items;
  items.reserve(lines.size());
  for (const auto& line : lines) {
    // The position is taken before the push, so it counts from 1: the first line gets 1, the
    // second 2.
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
