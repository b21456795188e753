#include <platform/json_reader.hpp>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <algorithm>

namespace platform::json::detail {
namespace {

std::string array_description(std::string_view name, std::size_t count) {
  return fmt::format("struct {} with {} element{}", name, count, count == 1 ? "" : "s");
}

void read_object_form(Source& source, std::span<const FieldSpec> fields, void* record) {
  const auto open_map = std::ranges::find(fields, Presence::OpenMap, &FieldSpec::presence);
  std::vector<bool> seen(fields.size());
  source.begin_object();
  while (const auto key = source.next_key()) {
    const auto field = std::ranges::find_if(fields, [&](const FieldSpec& f) {
      return f.presence != Presence::OpenMap && f.name == *key;
    });
    if (field != fields.end()) {
      const auto index = static_cast<std::size_t>(field - fields.begin());
      if (seen[index]) {
        throw source.error(fmt::format("duplicate field `{}`", field->name));
      }
      seen[index] = true;
      field->read(source, record, *key);
    } else if (open_map != fields.end()) {
      open_map->read(source, record, *key);
    } else {
      source.skip();
    }
  }
  source.end_object();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].presence == Presence::Required && !seen[i]) {
      throw source.error(fmt::format("missing field `{}`", fields[i].name));
    }
  }
}

// Every member needs an element, in declaration order; an optional one may be null.
void read_array_form(Source& source, std::string_view name, std::span<const FieldSpec> fields,
                     void* record) {
  source.begin_array();
  for (std::size_t count = 0; count < fields.size(); ++count) {
    if (!source.next_element()) {
      source.end_array();
      throw source.error(fmt::format("invalid length {}, expected {}", count,
                                     array_description(name, fields.size())));
    }
    fields[count].read(source, record, fields[count].name);
  }
  source.end_array();
}

}  // namespace

void read_record(Source& source, std::string_view name, std::span<const FieldSpec> fields,
                 void* record) {
  const bool has_open_map = std::ranges::any_of(
      fields, [](const FieldSpec& f) { return f.presence == Presence::OpenMap; });
  switch (source.peek()) {
    case Kind::Object:
      read_object_form(source, fields, record);
      return;
    case Kind::Array:
      if (!has_open_map) {
        read_array_form(source, name, fields, record);
        return;
      }
      break;
    default:
      break;
  }
  source.fail_invalid_type(fmt::format("struct {}", name));
}

double read_double(Source& source) {
  return std::visit([](auto n) { return static_cast<double>(n); }, source.read_number("f64").value);
}

void fail_untagged(Source& source, std::string_view name) {
  throw source.error(fmt::format("data did not match any variant of untagged enum {}", name));
}

}  // namespace platform::json::detail

namespace platform::json {
namespace {

std::string one_of(std::span<const std::string_view> names) {
  switch (names.size()) {
    case 0:
      return "there are no variants";
    case 1:
      return fmt::format("expected `{}`", names[0]);
    case 2:
      return fmt::format("expected `{}` or `{}`", names[0], names[1]);
    default:
      return fmt::format("expected one of `{}`", fmt::join(names, "`, `"));
  }
}

std::size_t variant_index(const Source& source, std::string_view name,
                          std::span<const std::string_view> names) {
  const auto found = std::ranges::find(names, name);
  if (found == names.end()) {
    throw source.error(fmt::format("unknown variant `{}`, {}", name, one_of(names)));
  }
  return static_cast<std::size_t>(found - names.begin());
}

}  // namespace

std::size_t read_variant_name(Source& source, std::span<const std::string_view> names) {
  if (source.peek() != Kind::Object) {
    return variant_index(source, source.read_string("variant identifier"), names);
  }
  constexpr std::string_view kSingleKey = "invalid value: map, expected map with a single key";
  source.begin_object();
  auto key = source.next_key();
  if (!key) {
    throw source.error(std::string(kSingleKey));
  }
  const std::size_t index = variant_index(source, *key, names);
  if (!source.read_null_if_present()) {
    source.fail_invalid_type("unit variant");
  }
  if (source.next_key()) {
    throw source.error(std::string(kSingleKey));
  }
  source.end_object();
  return index;
}

}  // namespace platform::json
