#include <werkmolch_openproject/custom_field_lookup.hpp>

#include <werkmolch_openproject/api_error.hpp>
#include <werkmolch_openproject/handle.hpp>

namespace werkmolch_openproject {

CustomField resolve_custom_field(const OpenProjectHandle& handle, std::string_view key_or_name,
                                 const OpenProjectLink& type, std::uint64_t project_id) {
  try {
    return parse_custom_field_key(key_or_name);
  } catch (const OpenProjectApiError& error) {
    if (!error.get_if<OpenProjectApiError::NotACustomFieldKey>()) {
      throw;
    }
  }
  return handle.custom_field_id_by_name(key_or_name, type, project_id);
}

}  // namespace werkmolch_openproject
