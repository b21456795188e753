#include <platform/json_reader.hpp>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>

namespace platform::json::detail {
namespace {

std::string array_description(std::string_view name, std::size_t count) {
  return fmt::format("struct {} with {} element{}", name, count, count == 1 ? "" : "s");
}

// One bit per field of a table.
using FieldBits = std::uint64_t;

FieldBits bit(std::size_t index) {
  return FieldBits{1} << index;
}

// The fields that must be present.
FieldBits required_bits(std::span<const FieldSpec> fields) {
  FieldBits bits = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].presence == Presence::Required) {
      bits |= bit(i);
    }
  }
  return bits;
}

// The members of an object read from a text that an open map keeping text (LazyOpenMap) is
// handed at the end: from just before the first unnamed member to the end of the last one, as
// offsets into the object's text.
struct KeptMembers {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool any = false;
};

void read_object_form(Source& source, std::span<const FieldSpec> fields, void* record) {
  const auto open_map = std::ranges::find(fields, Presence::OpenMap, &FieldSpec::presence);
  const bool keeps_text = open_map != fields.end() && open_map->keep_text != nullptr;
  const Source::Mark start = keeps_text ? source.mark() : Source::Mark{};
  const bool from_text = keeps_text && source.text_since(start).has_value();
  const auto offset = [&] { return source.text_since(start)->size(); };
  KeptMembers kept;
  bool after_kept = false;  // the member before was one of the kept ones
  FieldBits seen = 0;
  source.begin_object();
  while (true) {
    // Right after the member before: the end of a kept one, the start of the next.
    const std::size_t before_key = from_text ? offset() : 0;
    if (after_kept) {
      kept.end = before_key;
      after_kept = false;
    }
    const auto key = source.next_key();
    if (!key) {
      break;
    }
    const auto field = std::ranges::find_if(fields, [&](const FieldSpec& f) {
      return f.presence != Presence::OpenMap && f.name == *key;
    });
    if (field != fields.end()) {
      const auto index = static_cast<std::size_t>(field - fields.begin());
      if ((seen & bit(index)) != 0) {
        throw source.error(fmt::format("duplicate field `{}`", field->name));
      }
      seen |= bit(index);
      field->read(source, record, *key);
    } else if (from_text) {
      source.skip();
      kept.begin = kept.any ? kept.begin : before_key;
      kept.any = true;
      after_kept = true;
    } else if (open_map != fields.end()) {
      open_map->read(source, record, *key);
    } else {
      source.skip();
    }
  }
  source.end_object();
  const FieldBits missing = required_bits(fields) & ~seen;
  if (missing != 0) {
    const auto first = static_cast<std::size_t>(std::countr_zero(missing));
    throw source.error(fmt::format("missing field `{}`", fields[first].name));
  }
  if (kept.any) {
    open_map->keep_text(record, source.text_since(start)->substr(kept.begin, kept.end - kept.begin),
                        fields);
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

// A member whose value does not fit is stepped over: it only fails the try when no later member
// of the same name replaces it, as in the held copy of the object.
bool try_object_form(Source& source, std::span<const FieldSpec> fields, void* record) {
  const auto open_map = std::ranges::find(fields, Presence::OpenMap, &FieldSpec::presence);
  FieldBits seen = 0;
  FieldBits unfit = 0;
  std::vector<std::string> unfit_keys;  // open-map members
  source.begin_object();
  while (const auto key = source.next_key()) {
    const auto field = std::ranges::find_if(fields, [&](const FieldSpec& f) {
      return f.presence != Presence::OpenMap && f.name == *key;
    });
    const FieldSpec* reader = field != fields.end()      ? &*field
                              : open_map != fields.end() ? &*open_map
                                                         : nullptr;
    if (reader == nullptr) {
      source.skip();
      continue;
    }
    const Source::Mark value = source.mark();
    const bool fits = reader->try_read(source, record, *key);
    if (!fits) {
      source.rewind(value);
      source.skip();
    }
    if (field != fields.end()) {
      const FieldBits field_bit = bit(static_cast<std::size_t>(field - fields.begin()));
      seen |= field_bit;
      unfit = fits ? unfit & ~field_bit : unfit | field_bit;
    } else if (fits) {
      std::erase(unfit_keys, *key);
    } else {
      unfit_keys.emplace_back(*key);
    }
  }
  source.end_object();
  return unfit == 0 && (required_bits(fields) & ~seen) == 0 && unfit_keys.empty();
}

bool try_array_form(Source& source, std::span<const FieldSpec> fields, void* record) {
  source.begin_array();
  for (const FieldSpec& field : fields) {
    if (!source.next_element() || !field.try_read(source, record, field.name)) {
      return false;
    }
  }
  if (source.next_element()) {
    return false;
  }
  source.end_array();
  return true;
}

}  // namespace

bool try_read_record(Source& source, std::span<const FieldSpec> fields, void* record) {
  const bool has_open_map = std::ranges::any_of(
      fields, [](const FieldSpec& f) { return f.presence == Presence::OpenMap; });
  switch (source.peek()) {
    case Kind::Object:
      return try_object_form(source, fields, record);
    case Kind::Array:
      return !has_open_map && try_array_form(source, fields, record);
    default:
      return false;
  }
}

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

void write_record(std::string& out, std::span<const FieldSpec> fields, const void* record) {
  ObjectOut object{out};
  out += '{';
  for (const FieldSpec& field : fields) {
    if (field.write == nullptr) {
      throw std::logic_error(fmt::format("JSON writer: member `{}` cannot be written", field.name));
    }
    field.write(object, field.name, record);
  }
  out += '}';
}

double read_double(Source& source) {
  return std::visit([](auto n) { return static_cast<double>(n); }, source.read_number("f64").value);
}

void fail_untagged(Source& source, std::string_view name) {
  throw source.error(fmt::format("data did not match any variant of untagged enum {}", name));
}

}  // namespace platform::json::detail

namespace platform::json {

void ObjectOut::name(std::string_view name) {
  if (!first) {
    out += ',';
  }
  first = false;
  write_string(out, name);
  out += ':';
}

void write_string(std::string& out, std::string_view text) {
  out += nlohmann::json(std::string(text))
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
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
