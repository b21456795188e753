#pragma once

// The texts an invoice document takes from outside (party files, group titles), refused before
// anything is written when no XML reader or no invoice rule would accept the document holding
// them. Every refusal is the general error value naming where the text came from.

#include <werkkosten/line_data.hpp>
#include <werkkosten/party_data.hpp>

#include <span>
#include <string_view>

namespace werkkosten {

// Which party of the invoice a party file is.
enum class PartyRole { Seller, Buyer };

// The party can stand in an invoice. Every text may stand in an XML document; otherwise throws
// "member {} of {} holds a character that XML 1.0 does not allow: {}" with the member's path
// (legal_name, address.line_1, contact.email, ...), `source` (e.g. "the seller file
// seller.json") and the text quoted. Every member the invoice shows as an element of its own
// (all but the address lines 2 and 3, and the buyer's Leitweg-ID, which it does not show) has a
// character other than XML white space; otherwise throws "member {} of {} is empty or blank
// ({}), but the invoice needs it".
void require_invoice_party(const PartyData& party, PartyRole role, std::string_view source);

// Every line can be an invoice line: its title names the line's item, so it must have a
// character other than XML white space (an invoice line needs a name), and it must be XML text.
// `group_field` is the work packages' custom field the titles come from, as the user named it.
void require_invoice_line_titles(std::span<const LineData> lines, std::string_view group_field);

}  // namespace werkkosten
