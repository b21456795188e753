#pragma once

#include <werkmolch_openproject/custom_field.hpp>
#include <werkmolch_openproject/link.hpp>
#include <werkmolch_openproject/work_package_schema.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What the work-package form's schema says about custom fields: the only place where the system
// learns which custom fields a project's work packages have and which values a list field
// allows. No requests here; OpenProjectHandle asks for the form and calls these.
namespace werkmolch_openproject {

// The field whose display name equals `name` byte for byte, or nullopt. The schema's fields are
// walked in their map's order (no particular order), and the first field with the name decides:
// when its member name is no custom-field key (a built-in field such as subject), throws
// OpenProjectApiError NotACustomFieldKey with that member name.
std::optional<CustomField> custom_field_id_from_schema(const OpenProjectSchemaCollection& schema,
                                                       std::string_view name);

// The allowed values of the field with member name `key` as a list of links; nullopt when the
// schema has no such field or the field no `_links.allowedValues`. An empty list is a result.
// Allowed values that are neither a link nor a list of links throw the general error value
// "Unknwon link value: ...".
std::optional<std::vector<OpenProjectLink>> schema_allowed_values(
    const OpenProjectSchemaCollection& schema, std::string_view key);

// schema_allowed_values() of the field's key.
std::optional<std::vector<OpenProjectLink>> custom_field_allowed_values(
    const OpenProjectSchemaCollection& schema, CustomField field);

// The field's allowed values as a map from href to title: links lacking either are left out,
// and a later link with the same href replaces the earlier title. Nullopt as
// custom_field_allowed_values() gives it.
std::optional<std::unordered_map<std::string, std::string>> custom_field_option_titles(
    const OpenProjectSchemaCollection& schema, CustomField field);

}  // namespace werkmolch_openproject
