#include <werkkosten/invoice_texts.hpp>

#include <werkkosten/invoice_groups.hpp>

#include "country_codes.hpp"

#include <platform/error.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <optional>
#include <string>

namespace werkkosten {
namespace {

// How the invoice shows a member of a party file.
enum class Shown {
  Always,      // an element of its own, of both parties
  SellerOnly,  // an element of the seller's only; the buyer's is not written
  UnlessBlank  // an element when not blank, else left out
};

// A member of a party file as the invoice documents use it: its path in the file, its text (null
// when absent), how the invoice shows it, whether ".directory" shows it, and whether it is a
// country code.
struct PartyMember {
  std::string_view path;
  const std::string* (*text)(const PartyData&);
  Shown shown;
  bool in_directory;
  bool country_code = false;
};

const std::string* present(const std::optional<std::string>& text) {
  return text ? &*text : nullptr;
}

// Every member of a party file, in the file's order.
constexpr PartyMember kPartyMembers[] = {
    {"legal_name", [](const PartyData& p) { return &p.legal_name; }, Shown::Always, true},
    {"leitweg_id", [](const PartyData& p) { return &p.leitweg_id; }, Shown::SellerOnly, false},
    {"address.line_1", [](const PartyData& p) { return &p.address.line_1; }, Shown::Always, true},
    {"address.line_2", [](const PartyData& p) { return present(p.address.line_2); },
     Shown::UnlessBlank, false},
    {"address.line_3", [](const PartyData& p) { return present(p.address.line_3); },
     Shown::UnlessBlank, false},
    {"address.city", [](const PartyData& p) { return &p.address.city; }, Shown::Always, true},
    {"address.post_code", [](const PartyData& p) { return &p.address.post_code; }, Shown::Always,
     true},
    {"address.country_code", [](const PartyData& p) { return &p.address.country_code; },
     Shown::Always, true, true},
    {"contact.name", [](const PartyData& p) { return &p.contact.name; }, Shown::Always, false},
    {"contact.telephone_number", [](const PartyData& p) { return &p.contact.telephone_number; },
     Shown::Always, false},
    {"contact.email", [](const PartyData& p) { return &p.contact.email; }, Shown::Always, false},
};

// In the xrdialog1-3 layout the text becomes a value of ".directory" and perhaps a part of a name.
void require_directory_text(std::string_view text, std::string_view where) {
  if (!is_directory_text(text)) {
    throw platform::Error(fmt::format(
        "{} holds a control character, which cannot be part of a directory or file name or of a "
        "line of .directory: {}",
        where, platform::quoted(text)));
  }
}

void require_not_blank(std::string_view text, std::string_view where) {
  if (platform::is_blank(text)) {
    throw platform::Error(fmt::format("{} is empty or blank ({}), but the invoice needs it", where,
                                      platform::quoted(text)));
  }
}

void require_country_code(std::string_view text, std::string_view where) {
  if (!is_invoice_country_code(text)) {
    throw platform::Error(fmt::format(
        "{} is no country code of ISO 3166-1 that the invoice accepts ({}); it takes two "
        "capitals, such as DE",
        where, platform::quoted(text)));
  }
}

void require_party_member(const PartyMember& member, const std::string& text, PartyRole role,
                          std::string_view where, TextUse use) {
  platform::require_xml_text(text, where);
  if (member.shown == Shown::Always ||
      (member.shown == Shown::SellerOnly && role == PartyRole::Seller)) {
    require_not_blank(text, where);
  }
  if (member.country_code) {
    require_country_code(text, where);
  }
  if (member.in_directory && use == TextUse::InvoiceAndDirectory) {
    require_directory_text(text, where);
  }
}

}  // namespace

bool is_directory_text(std::string_view text) {
  return !name_part_has_control_character(text) && text.find_first_of("\r\n") == std::string::npos;
}

void require_invoice_party(const PartyData& party, PartyRole role, std::string_view source,
                           TextUse use) {
  for (const auto& member : kPartyMembers) {
    if (const std::string* text = member.text(party)) {
      require_party_member(member, *text, role, fmt::format("member {} of {}", member.path, source),
                           use);
    }
  }
}

void require_invoice_text(std::string_view text, std::string_view where, BlankText blank,
                          TextUse use) {
  if (blank == BlankText::Refused) {
    require_not_blank(text, where);
  } else if (!text.empty() && platform::is_blank(text)) {
    throw platform::Error(fmt::format("{} is blank ({}); leave it out or give it a text", where,
                                      platform::quoted(text)));
  }
  platform::require_xml_text(text, where);
  if (use == TextUse::InvoiceAndDirectory) {
    require_directory_text(text, where);
  }
}

void require_invoice_line_titles(std::span<const LineData> lines, std::string_view group_field) {
  const std::string where =
      fmt::format("the title of a value of the work packages' group field {}", group_field);
  for (const auto& line : lines) {
    if (platform::is_blank(line.group_title)) {
      throw platform::Error(
          fmt::format("{} is empty or blank ({}), but an invoice line needs a name", where,
                      platform::quoted(line.group_title)));
    }
    platform::require_xml_text(line.group_title, where);
  }
}

}  // namespace werkkosten
