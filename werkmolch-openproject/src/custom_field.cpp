#include <werkmolch_openproject/api_error.hpp>
#include <werkmolch_openproject/custom_field.hpp>

#include <platform/error.hpp>

#include <fmt/format.h>
#include <re2/re2.h>
#include <charconv>

namespace werkmolch_openproject {
namespace {

// Built once, on first use, and only read afterwards (thread-safe static). Read as Latin-1, the
// case-insensitive letters fold within ASCII only: in UTF-8 mode "(?i)s" would also take the
// long s (U+017F).
const RE2& custom_field_key_regex() {
  static const RE2 regex("(?i)^customfield([0-9]+)$", RE2::Latin1);
  return regex;
}

}  // namespace

std::string format_custom_field_key(CustomField field) {
  return fmt::format("customField{}", field.id);
}

CustomField parse_custom_field_key(std::string_view text) {
  std::string digits;
  if (!RE2::FullMatch(re2::StringPiece(text.data(), text.size()), custom_field_key_regex(),
                      &digits)) {
    throw OpenProjectApiError(OpenProjectApiError::NotACustomFieldKey{std::string(text)});
  }
  CustomField field;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), field.id);
  if (result.ec != std::errc()) {
    throw platform::Error("only valid numbers match the regex");
  }
  return field;
}

std::string debug_form(CustomField field) {
  return fmt::format("CustomField {{ id: {} }}", field.id);
}

}  // namespace werkmolch_openproject
