#pragma once

// The texts an invoice takes from outside (party files, the command line, group titles), refused
// before anything is written when no XML reader or no invoice rule would accept the document
// holding them. Every refusal is the general error value naming where the text came from.
//
// Blank means empty or only white space (Unicode White_Space, `platform::is_blank`): the official
// rules read a blank element as an empty one, and an empty element breaks them.

#include <werkkosten/line_data.hpp>
#include <werkkosten/party_data.hpp>

#include <span>
#include <string_view>

namespace werkkosten {

// Which party of the invoice a party file is.
enum class PartyRole { Seller, Buyer };

// Where a run writes the texts: into the invoices only, or also into the names and the
// ".directory" files of the xrdialog1-3 layout, where a line break would add lines and a control
// character cannot be part of a name.
enum class TextUse { Invoice, InvoiceAndDirectory };

// Whether `text` can be a value of ".directory" and a part of the names: no line break anywhere
// (".directory" writes a value as it stands, so it would add a line) and, but in the white space
// at its ends (which the names drop), no control character.
bool is_directory_text(std::string_view text);

// The party can stand in an invoice; `source` names the file, e.g. "the seller file
// seller.json". Every member's text must be XML text: "member {} of {} holds a character that
// XML 1.0 does not allow: {}" with the member's path (legal_name, address.line_1, ...) and the
// text quoted. A member the invoice shows as an element of its own (all but the address lines 2
// and 3, which are left out when blank, and the buyer's Leitweg-ID, which it does not show) must
// not be blank: "member {} of {} is empty or blank ({}), but the invoice needs it". The country
// code must be one the official code list holds, written as it writes it: "member {} of {} is no
// country code of ISO 3166-1 that the invoice accepts ({}); it takes two capitals, such as DE".
// With `TextUse::InvoiceAndDirectory`, a member that ".directory" shows (the legal name, the first
// address line, post code, city and country code) holds no line break and, but at its ends, no
// control character: "member {} of {} holds a control character, which cannot be part of a
// directory or file name or of a line of .directory: {}".
void require_invoice_party(const PartyData& party, PartyRole role, std::string_view source,
                           TextUse use);

// How a text of the command line may be blank.
enum class BlankText {
  // The invoice needs it: "{where} is empty or blank ({}), but the invoice needs it".
  Refused,
  // An empty text leaves its element out; one of only white space was given by mistake:
  // "{where} is blank ({}); leave it out or give it a text".
  RefusedUnlessEmpty,
};

// A text of the command line that the invoice shows, `where` naming it (e.g. "the argument
// --invoice-number"): not blank as `blank` says, XML text, and with
// `TextUse::InvoiceAndDirectory` fit for the names and ".directory" as a party's member is.
void require_invoice_text(std::string_view text, std::string_view where, BlankText blank,
                          TextUse use);

// Every line can be an invoice line: its title names the line's item, so it must not be blank (an
// invoice line needs a name), and it must be XML text. `group_field` is the work packages' custom
// field the titles come from, as the user named it.
void require_invoice_line_titles(std::span<const LineData> lines, std::string_view group_field);

}  // namespace werkkosten
