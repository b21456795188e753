#include <werkmolch_openproject/work_package_schema.hpp>

namespace werkmolch_openproject {

namespace json = platform::json;

json::Record<OpenProjectSchemaLinks> json_record(json::Tag<OpenProjectSchemaLinks>) {
  using C = OpenProjectSchemaLinks;
  static constexpr auto kFields =
      json::fields<C>(json::optional<&C::allowedValues>("allowedValues"));
  return {"OpenProjectSchemaLinks", kFields};
}

json::Record<OpenProjectSchema> json_record(json::Tag<OpenProjectSchema>) {
  using C = OpenProjectSchema;
  static constexpr auto kFields =
      json::fields<C>(json::required<&C::name>("name"), json::optional<&C::_links>("_links"));
  return {"OpenProjectSchema", kFields};
}

json::Record<OpenProjectSchemaCollection> json_record(json::Tag<OpenProjectSchemaCollection>) {
  using C = OpenProjectSchemaCollection;
  static constexpr auto kFields = json::fields<C>(
      json::required<&C::_attributeGroups>("_attributeGroups"), json::required<&C::_type>("_type"),
      json::required<&C::_dependencies>("_dependencies"), json::required<&C::_links>("_links"),
      json::open_map<&C::fields>());
  return {"OpenProjectSchemaCollection", kFields};
}

json::Record<OpenProjectSchemaEmbedded> json_record(json::Tag<OpenProjectSchemaEmbedded>) {
  using C = OpenProjectSchemaEmbedded;
  static constexpr auto kFields = json::fields<C>(json::required<&C::schema>("schema"));
  return {"OpenProjectSchemaEmbedded", kFields};
}

json::Record<OpenProjectSchemaResponse> json_record(json::Tag<OpenProjectSchemaResponse>) {
  using C = OpenProjectSchemaResponse;
  static constexpr auto kFields = json::fields<C>(json::required<&C::_embedded>("_embedded"));
  return {"OpenProjectSchemaResponse", kFields};
}

}  // namespace werkmolch_openproject
