#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace werkmolch_openproject {

// The number of an OpenProject custom field. OpenProject names the field's member in work
// packages, schemas and filters by the key "customField<id>".
struct CustomField {
  std::int64_t id = 0;

  friend auto operator<=>(const CustomField&, const CustomField&) = default;
};

// "customField<id>", the id in decimal.
std::string format_custom_field_key(CustomField field);

// Reads a key: the word customField in any letter case, directly followed by ASCII digits and
// nothing else (leading zeros allowed). Another text throws OpenProjectApiError
// NotACustomFieldKey holding it; digits beyond the signed 64-bit range throw the general error
// value "only valid numbers match the regex".
CustomField parse_custom_field_key(std::string_view text);

// The one-line debug form: "CustomField { id: 12 }".
std::string debug_form(CustomField field);

}  // namespace werkmolch_openproject
