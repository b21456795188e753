#include <werkkosten/invoice_texts.hpp>

#include <platform/error.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <optional>
#include <string>

namespace werkkosten {
namespace {

// What XML's normalize-space() removes: the official rules take a text of only these as none.
bool is_blank_for_xml(std::string_view text) {
  return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

// A member the invoice shows as an element of its own: it must have a text, since an empty
// element breaks the official rules.
void require_shown_member(std::string_view member, const std::string& text,
                          std::string_view source) {
  const std::string where = fmt::format("member {} of {}", member, source);
  if (is_blank_for_xml(text)) {
    throw platform::Error(fmt::format("{} is empty or blank ({}), but the invoice needs it", where,
                                      platform::quoted(text)));
  }
  platform::require_xml_text(text, where);
}

// A member the invoice leaves out when it is absent or empty.
void require_optional_member(std::string_view member, const std::optional<std::string>& text,
                             std::string_view source) {
  if (text) {
    platform::require_xml_text(*text, fmt::format("member {} of {}", member, source));
  }
}

}  // namespace

void require_invoice_party(const PartyData& party, PartyRole role, std::string_view source) {
  const auto& address = party.address;
  const auto& contact = party.contact;
  require_shown_member("legal_name", party.legal_name, source);
  // Only the seller's Leitweg-ID is part of the invoice.
  if (role == PartyRole::Seller) {
    require_shown_member("leitweg_id", party.leitweg_id, source);
  } else {
    require_optional_member("leitweg_id", party.leitweg_id, source);
  }
  require_shown_member("address.line_1", address.line_1, source);
  require_optional_member("address.line_2", address.line_2, source);
  require_optional_member("address.line_3", address.line_3, source);
  require_shown_member("address.city", address.city, source);
  require_shown_member("address.post_code", address.post_code, source);
  require_shown_member("address.country_code", address.country_code, source);
  require_shown_member("contact.name", contact.name, source);
  require_shown_member("contact.telephone_number", contact.telephone_number, source);
  require_shown_member("contact.email", contact.email, source);
}

void require_invoice_line_titles(std::span<const LineData> lines, std::string_view group_field) {
  const std::string where =
      fmt::format("the title of a value of the work packages' group field {}", group_field);
  for (const auto& line : lines) {
    if (is_blank_for_xml(line.group_title)) {
      throw platform::Error(
          fmt::format("{} is empty or blank ({}), but an invoice line needs a name", where,
                      platform::quoted(line.group_title)));
    }
    platform::require_xml_text(line.group_title, where);
  }
}

}  // namespace werkkosten
