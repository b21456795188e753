#pragma once

// Invoices as fetch-work-costs hands them to the document renderers, built from the typed
// records. The parties and lines are those of a town's works depot charging its civil
// engineering office.

#include <werkkosten/invoice_data.hpp>
#include <werkkosten/line_data.hpp>
#include <werkkosten/party_data.hpp>

#include <platform/date.hpp>
#include <platform/decimal.hpp>

#include <optional>
#include <string>
#include <vector>

namespace invoice_values {

using platform::Decimal;
using werkkosten::LineData;
using werkkosten::PartyData;

inline platform::CalendarDate date(std::string_view text) {
  return *platform::CalendarDate::parse(text);
}

inline PartyData depot() {
  return {.legal_name = "Stadt Sankt Augustin - Bauhof",
          .leitweg_id = "05382012-BAUHOF-82",
          .address = {.line_1 = "Am Bauhof 3",
                      .line_2 = std::nullopt,
                      .line_3 = std::nullopt,
                      .city = "Sankt Augustin",
                      .post_code = "53757",
                      .country_code = "DE"},
          .contact = {.name = "Petra Schneider",
                      .telephone_number = "+49 2241 243-510",
                      .email = "bauhof@sankt-augustin.example"}};
}

inline PartyData civil_engineering() {
  return {.legal_name = "Stadt Sankt Augustin - Tiefbauamt",
          .leitweg_id = "05382012-TIEFBAU-45",
          .address = {.line_1 = "Markt 1",
                      .line_2 = std::nullopt,
                      .line_3 = std::nullopt,
                      .city = "Sankt Augustin",
                      .post_code = "53757",
                      .country_code = "DE"},
          .contact = {.name = "Jürgen Weber",
                      .telephone_number = "+49 2241 243-660",
                      .email = "tiefbau@sankt-augustin.example"}};
}

inline LineData line(std::string group_title, Decimal hours, Decimal cost,
                     Decimal item_net_price = Decimal(5200, 2)) {
  return {std::move(group_title), hours, cost, item_net_price};
}

struct Invoice {
  werkkosten::FilterData filter{date("2024-01-01"), date("2024-01-31")};
  std::string number = "R-2024/17";
  platform::CalendarDate issue_date = date("2024-02-05");
  std::optional<std::string> buyer_reference = "05382012-TIEFBAU-45";
  std::optional<std::string> buyer_accounting_reference;
  PartyData seller = depot();
  PartyData buyer = civil_engineering();
  Decimal total_cost;
  std::vector<LineData> items;

  werkkosten::InvoiceData data() const {
    return {number, issue_date, buyer_reference, buyer_accounting_reference, seller, buyer};
  }
  werkkosten::TotalData total() const { return werkkosten::TotalData::of(total_cost); }
};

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
  invoice.total_cost = Decimal(85800, 2);
  invoice.items = {line("4711/2 Park & Ride", Decimal(125, 1), Decimal(65000, 2)),
                   line("4712 Winterdienst Radwege", Decimal(325, 2), Decimal(16900, 2)),
                   line("4800", Decimal(75, 2), Decimal(3900, 2))};
  return invoice;
}

// The usual invoice: an accounting reference but no buyer reference, and plain addresses.
inline Invoice typical() {
  Invoice invoice;
  invoice.buyer_reference = std::nullopt;
  invoice.buyer_accounting_reference = "54100.521100";
  invoice.total_cost = Decimal(16900, 2);
  invoice.items = {line("4711 Straßenreinigung", Decimal(3, 0), Decimal(15600, 2)),
                   line("4711/3 Laubbeseitigung", Decimal(25, 2), Decimal(1300, 2))};
  return invoice;
}

// The group 4711 of all_members() as the xrdialog1-3 layout writes it: booked on its key.
inline Invoice group_4711() {
  Invoice invoice = all_members();
  invoice.buyer_accounting_reference = "4711";
  invoice.total_cost = Decimal(65000, 2);
  invoice.items.resize(1);
  return invoice;
}

// A line whose title begins with a blank: it is booked on no cost centre and carries no
// cbc:AccountingCost.
inline Invoice title_beginning_with_a_blank() {
  Invoice invoice = typical();
  invoice.items = {line("4711 Straßenreinigung", Decimal(3, 0), Decimal(15600, 2)),
                   line(" Winterdienst Radwege", Decimal(25, 2), Decimal(1300, 2))};
  return invoice;
}

// The group of that line as the xrdialog1-3 layout writes it: its key, the empty text, is the
// invoice's accounting reference, so the document has no cbc:AccountingCost either.
inline Invoice group_with_empty_key() {
  Invoice invoice = title_beginning_with_a_blank();
  invoice.buyer_accounting_reference = "";
  invoice.total_cost = Decimal(1300, 2);
  invoice.items.erase(invoice.items.begin());
  return invoice;
}

// A run that collected no time.
inline Invoice without_lines() {
  Invoice invoice;
  invoice.total_cost = Decimal();
  return invoice;
}

}  // namespace invoice_values
