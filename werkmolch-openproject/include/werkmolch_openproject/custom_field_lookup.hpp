#pragma once

#include <werkmolch_openproject/custom_field.hpp>

#include <cstdint>
#include <string_view>

namespace werkmolch_openproject {

class OpenProjectHandle;
struct OpenProjectLink;

// The custom field a user names on the command line: a key such as customField7 (any letter
// case) names the field directly, without a request; any other text is looked up as the field's
// name in the project's work-package form for `type`. Throws what parse_custom_field_key and
// OpenProjectHandle::custom_field_id_by_name throw, except NotACustomFieldKey.
CustomField resolve_custom_field(const OpenProjectHandle& handle, std::string_view key_or_name,
                                 const OpenProjectLink& type, std::uint64_t project_id);

}  // namespace werkmolch_openproject
