#include <werkkosten/invoice_texts.hpp>

#include <platform/error.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <optional>
#include <string>

namespace werkkosten {
namespace {

void require_member(std::string_view member, const std::string& text, std::string_view source) {
  platform::require_xml_text(text, fmt::format("member {} of {}", member, source));
}

void require_member(std::string_view member, const std::optional<std::string>& text,
                    std::string_view source) {
  if (text) {
    require_member(member, *text, source);
  }
}

// What XML's normalize-space() removes: the official rules take a name of only these as none.
bool is_blank_for_xml(std::string_view text) {
  return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

}  // namespace

void require_xml_party(const PartyData& party, std::string_view source) {
  const auto& address = party.address;
  const auto& contact = party.contact;
  require_member("legal_name", party.legal_name, source);
  require_member("leitweg_id", party.leitweg_id, source);
  require_member("address.line_1", address.line_1, source);
  require_member("address.line_2", address.line_2, source);
  require_member("address.line_3", address.line_3, source);
  require_member("address.city", address.city, source);
  require_member("address.post_code", address.post_code, source);
  require_member("address.country_code", address.country_code, source);
  require_member("contact.name", contact.name, source);
  require_member("contact.telephone_number", contact.telephone_number, source);
  require_member("contact.email", contact.email, source);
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
