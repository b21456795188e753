#pragma once

// The texts an invoice document takes from outside (party files, group titles), refused before
// anything is written when no XML reader or no invoice rule would accept the document holding
// them. Every refusal is the general error value naming where the text came from.

#include <werkkosten/line_data.hpp>
#include <werkkosten/party_data.hpp>

#include <span>
#include <string_view>

namespace werkkosten {

// Every text of the party may stand in an XML document; otherwise throws "member {} of {} holds
// a character that XML 1.0 does not allow: {}" with the member's path (legal_name,
// address.line_1, contact.email, ...), `source` (e.g. "the seller file seller.json") and the
// text quoted.
void require_xml_party(const PartyData& party, std::string_view source);

// Every line can be an invoice line: its title names the line's item, so it must have a
// character other than XML white space (an invoice line needs a name), and it must be XML text.
// `group_field` is the work packages' custom field the titles come from, as the user named it.
void require_invoice_line_titles(std::span<const LineData> lines, std::string_view group_field);

}  // namespace werkkosten
