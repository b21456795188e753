#include <werkmolch_openproject/custom_field_schema.hpp>

namespace werkmolch_openproject {

std::optional<CustomField> custom_field_id_from_schema(const OpenProjectSchemaCollection& schema,
                                                       std::string_view name) {
  for (const auto& [key, field] : schema.fields) {
    if (field.name == name) {
      return parse_custom_field_key(key);
    }
  }
  return std::nullopt;
}

std::optional<std::vector<OpenProjectLink>> schema_allowed_values(
    const OpenProjectSchemaCollection& schema, std::string_view key) {
  const auto it = schema.fields.find(std::string(key));
  if (it == schema.fields.end() || !it->second._links || !it->second._links->allowedValues) {
    return std::nullopt;
  }
  return it->second._links->allowedValues->to_links();
}

std::optional<std::vector<OpenProjectLink>> custom_field_allowed_values(
    const OpenProjectSchemaCollection& schema, CustomField field) {
  return schema_allowed_values(schema, format_custom_field_key(field));
}

std::optional<std::unordered_map<std::string, std::string>> custom_field_option_titles(
    const OpenProjectSchemaCollection& schema, CustomField field) {
  const auto links = custom_field_allowed_values(schema, field);
  if (!links) {
    return std::nullopt;
  }
  std::unordered_map<std::string, std::string> titles;
  for (const auto& link : *links) {
    if (link.href && link.title) {
      titles.insert_or_assign(*link.href, *link.title);
    }
  }
  return titles;
}

}  // namespace werkmolch_openproject
