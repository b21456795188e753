#pragma once

// Invoice template values as fetch-work-costs hands them to the document renderers: every
// member named, dates and decimals already as text, absent optional texts as null. The parties
// and lines are those of a town's works depot charging its civil engineering office.

#include <platform/template.hpp>

#include <optional>
#include <string>

namespace invoice_values {

using platform::TemplateValue;

struct Address {
  std::string line_1;
  std::optional<std::string> line_2 = std::nullopt;
  std::optional<std::string> line_3 = std::nullopt;
  std::string city;
  std::string post_code;
  std::string country_code = "DE";
};

struct Party {
  std::string legal_name;
  std::string leitweg_id;
  Address address;
  std::string contact_name;
  std::string telephone_number;
  std::string email;
};

inline TemplateValue party_value(const Party& party) {
  const auto& address = party.address;
  return TemplateValue::Map{
      {"legal_name", party.legal_name},
      {"leitweg_id", party.leitweg_id},
      {"address", TemplateValue::Map{{"line_1", address.line_1},
                                     {"line_2", address.line_2},
                                     {"line_3", address.line_3},
                                     {"city", address.city},
                                     {"post_code", address.post_code},
                                     {"country_code", address.country_code}}},
      {"contact", TemplateValue::Map{{"name", party.contact_name},
                                     {"telephone_number", party.telephone_number},
                                     {"email", party.email}}},
  };
}

inline Party depot() {
  return {.legal_name = "Stadt Sankt Augustin - Bauhof",
          .leitweg_id = "05382012-BAUHOF-82",
          .address = {.line_1 = "Am Bauhof 3", .city = "Sankt Augustin", .post_code = "53757"},
          .contact_name = "Petra Schneider",
          .telephone_number = "+49 2241 243-510",
          .email = "bauhof@sankt-augustin.example"};
}

inline Party civil_engineering() {
  return {.legal_name = "Stadt Sankt Augustin - Tiefbauamt",
          .leitweg_id = "05382012-TIEFBAU-45",
          .address = {.line_1 = "Markt 1", .city = "Sankt Augustin", .post_code = "53757"},
          .contact_name = "Jürgen Weber",
          .telephone_number = "+49 2241 243-660",
          .email = "tiefbau@sankt-augustin.example"};
}

inline TemplateValue line(std::string group_title, std::string hours, std::string cost,
                          std::string item_net_price = "52.00") {
  return TemplateValue::Map{{"group_title", std::move(group_title)},
                            {"hours", std::move(hours)},
                            {"cost", std::move(cost)},
                            {"item_net_price", std::move(item_net_price)}};
}

struct Invoice {
  std::string from_date = "2024-01-01";
  std::string to_date = "2024-01-31";
  std::string number = "R-2024/17";
  std::string issue_date = "2024-02-05";
  std::optional<std::string> buyer_reference = "05382012-TIEFBAU-45";
  std::optional<std::string> buyer_accounting_reference;
  Party seller = depot();
  Party buyer = civil_engineering();
  std::string total_cost;
  TemplateValue::List items;
};

// The four values of the XRechnung document.
inline TemplateValue::Map context(const Invoice& invoice) {
  return {
      {"filter",
       TemplateValue::Map{{"from_date", invoice.from_date}, {"to_date", invoice.to_date}}},
      {"invoice",
       TemplateValue::Map{{"number", invoice.number},
                          {"issue_date", invoice.issue_date},
                          {"buyer_reference", invoice.buyer_reference},
                          {"buyer_accounting_reference", invoice.buyer_accounting_reference},
                          {"seller", party_value(invoice.seller)},
                          {"buyer", party_value(invoice.buyer)}}},
      {"total", TemplateValue::Map{{"cost", invoice.total_cost},
                                   {"payable_rounding", "0"},
                                   {"payable_amount", invoice.total_cost}}},
      {"items", invoice.items},
  };
}

// A month of work with everything optional given: both references, a seller with an
// additional street name and an address line, a buyer with an additional street name, and
// texts that need escaping.
inline Invoice all_members() {
  Invoice invoice;
  invoice.buyer_accounting_reference = "54100.521100";
  invoice.seller.legal_name = "Eigenbetrieb Bauhof & Stadtgrün 'Grüne Stadt'";
  invoice.seller.address.line_2 = "Gebäude C";
  invoice.seller.address.line_3 = "Zufahrt über Tor 2";
  invoice.buyer.address.line_2 = "Zimmer 4.12";
  invoice.total_cost = "858.00";
  invoice.items = {line("4711/2 Park & Ride", "12.5", "650.00"),
                   line("4712 Winterdienst Radwege", "3.25", "169.00"),
                   line("4800", "0.75", "39.00")};
  return invoice;
}

// The usual invoice: an accounting reference but no buyer reference, and plain addresses.
inline Invoice typical() {
  Invoice invoice;
  invoice.buyer_reference = std::nullopt;
  invoice.buyer_accounting_reference = "54100.521100";
  invoice.total_cost = "169.00";
  invoice.items = {line("4711 Straßenreinigung", "3", "156.00"),
                   line("4711/3 Laubbeseitigung", "0.25", "13.00")};
  return invoice;
}

// The group 4711 of all_members() as the xrdialog1-3 layout writes it: booked on its key.
inline Invoice group_4711() {
  Invoice invoice = all_members();
  invoice.buyer_accounting_reference = "4711";
  invoice.total_cost = "650.00";
  invoice.items.resize(1);
  return invoice;
}

// A line whose title begins with a blank: it is booked on no cost centre and carries no
// cbc:AccountingCost.
inline Invoice title_beginning_with_a_blank() {
  Invoice invoice = typical();
  invoice.items = {line("4711 Straßenreinigung", "3", "156.00"),
                   line(" Winterdienst Radwege", "0.25", "13.00")};
  return invoice;
}

// The group of that line as the xrdialog1-3 layout writes it: its key, the empty text, is the
// invoice's accounting reference, so the document has no cbc:AccountingCost either.
inline Invoice group_with_empty_key() {
  Invoice invoice = title_beginning_with_a_blank();
  invoice.buyer_accounting_reference = "";
  invoice.total_cost = "13.00";
  invoice.items.erase(invoice.items.begin());
  return invoice;
}

// A run that collected no time.
inline Invoice without_lines() {
  Invoice invoice;
  invoice.total_cost = "0";
  return invoice;
}

}  // namespace invoice_values
