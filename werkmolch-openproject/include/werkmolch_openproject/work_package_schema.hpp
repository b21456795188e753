#pragma once

#include <werkmolch_openproject/link.hpp>

#include <platform/json_reader.hpp>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

namespace werkmolch_openproject {

// The links of one field's schema: the values a list field allows.
struct OpenProjectSchemaLinks {
  std::optional<OpenProjectLinkOrLinks> allowedValues;
};

// One field's schema in the work-package form: its display name (what custom-field lookups
// compare) and its links. The field's type, required and writable flags are not kept.
struct OpenProjectSchema {
  std::string name;
  std::optional<OpenProjectSchemaLinks> _links;
};

// The schema object of the form answer. The four underscore members are required but never
// used; every other member is a field schema, keyed by its member name (subject, status,
// customField12, ...). One member that is no field schema fails the whole answer. The map's
// iteration order is no particular order.
struct OpenProjectSchemaCollection {
  nlohmann::json _attributeGroups;
  std::string _type;
  nlohmann::json _dependencies;
  nlohmann::json _links;
  std::unordered_map<std::string, OpenProjectSchema> fields;
};

// The `_embedded` member of the form answer, which holds the schema.
struct OpenProjectSchemaEmbedded {
  OpenProjectSchemaCollection schema;
};

// The answer to the work-package form request, as far as the system reads it.
struct OpenProjectSchemaResponse {
  OpenProjectSchemaEmbedded _embedded;
};

platform::json::Record<OpenProjectSchemaLinks> json_record(
    platform::json::Tag<OpenProjectSchemaLinks>);
platform::json::Record<OpenProjectSchema> json_record(platform::json::Tag<OpenProjectSchema>);
platform::json::Record<OpenProjectSchemaCollection> json_record(
    platform::json::Tag<OpenProjectSchemaCollection>);
platform::json::Record<OpenProjectSchemaEmbedded> json_record(
    platform::json::Tag<OpenProjectSchemaEmbedded>);
platform::json::Record<OpenProjectSchemaResponse> json_record(
    platform::json::Tag<OpenProjectSchemaResponse>);

}  // namespace werkmolch_openproject
