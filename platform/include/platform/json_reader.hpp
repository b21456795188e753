#pragma once

#include <platform/json_source.hpp>

#include <fmt/format.h>
#include <array>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

// The typed JSON reader.
//
//   auto config = platform::json::from_str<Config>(text);          // a whole JSON document
//   auto link = platform::json::from_value<OpenProjectLink>(held); // a value held in memory
//
// Types it reads by itself: std::string, bool, every integer type (range-checked), double,
// nlohmann::json (held unchanged), std::optional<T> (null reads as nullopt), std::vector<T>,
// std::map / std::unordered_map from std::string.
//
// A record declares its JSON form once, as a field table that the one generic engine reads.
// Next to the struct, in its namespace:
//
//   platform::json::Record<OpenProjectDbConfig>
//   json_record(platform::json::Tag<OpenProjectDbConfig>);
//
// and in its .cpp:
//
//   platform::json::Record<OpenProjectDbConfig>
//   json_record(platform::json::Tag<OpenProjectDbConfig>) {
//     namespace json = platform::json;
//     using C = OpenProjectDbConfig;
//     static constexpr auto kFields = json::fields<C>(
//         json::required<&C::database>("database"),
//         json::optional<&C::port>("port"),             // member is std::optional<T>
//         json::required<&C::cost, read_cost>("cost"));  // custom reader: T read_cost(Source&)
//     return {"OpenProjectDbConfig", kFields};
//   }
//
// The engine reads a record from an object (members in any order, names compared exactly,
// unknown members skipped, a repeated member fails, missing required members fail after the
// object closed, absent or null optional members stay nullopt) or from an array of all members'
// values in declaration order. An `open_map<&C::extra>()` entry collects the members that the
// table does not name (its values read as the map's value type); such a record is read from
// objects only. Messages name the record as "struct <Name>" and "struct <Name> with N elements".
//
// A type with a reader of its own provides, found by argument-dependent lookup:
//
//   Url read_json(platform::json::Tag<Url>, platform::json::Source& source);
//
// read_untagged<A, B, C>(source, "Name") returns the first alternative that reads from the next
// value, deciding on the text itself. read_variant_name() reads an enumeration given by name.
//
// The same table writes the record: write(out, record) / to_text(record) give compact JSON with
// the members in the table's order; an absent optional member is written as null, or left out
// with optional<&C::m>("m", Absent::Omitted); a member with a custom reader needs a custom
// writer beside it (required<&C::m, read_m, write_m>), or the record cannot be written. A type
// with a writer of its own provides `void write_json(std::string& out, const T& value)`.

namespace platform::json {

template <class T>
T read(Source& source);
template <class T>
bool try_read(Source& source, T& out);
template <class T>
void write(std::string& out, const T& value);

// Appends `text` as a JSON string (quotation mark and backslash escaped, \b \t \n \f \r, other
// controls as \u00xx, everything else unchanged; bytes that are not UTF-8 become U+FFFD, so
// writing cannot fail).
void write_string(std::string& out, std::string_view text);

// ---- field tables ----------------------------------------------------------------------------

enum class Presence { Required, Optional, OpenMap };

// How an optional member that is absent is written: as null, or not at all.
enum class Absent { Null, Omitted };

// The members of an object being written: each after a comma but the first.
struct ObjectOut {
  std::string& out;
  bool first = true;

  // Appends `"<name>":` (after a comma when needed); the value follows.
  void name(std::string_view name);
};

// One entry of a field table, made by required<>(), optional<>() or open_map<>(). `read` reads
// the member's value from the source into the record (`key` is the member name, used by open
// maps); `try_read` does the same without an error when the value does not fit (see try_read());
// `write` writes the member (name and value; every entry of an open map) into `object`, and is
// null for a member whose type has no writer. `keep_text` is set for an open map that keeps the
// text of its members (LazyOpenMap, json_lazy_map.hpp): reading an object from a text steps over
// the members the table does not name and hands their text to it at the end.
struct FieldSpec {
  std::string_view name;
  Presence presence;
  void (*read)(Source& source, void* record, std::string_view key);
  bool (*try_read)(Source& source, void* record, std::string_view key);
  void (*write)(ObjectOut& object, std::string_view name, const void* record);
  void (*keep_text)(void* record, std::string_view members,
                    std::span<const FieldSpec> fields) = nullptr;
};

// A record's name and field table, as json_record() returns it.
template <class R>
struct Record {
  std::string_view name;
  std::span<const FieldSpec> fields;
};

// A field table entry bound to its record type, so that a table cannot mix records.
template <class R>
struct Field {
  FieldSpec spec;
};

namespace detail {

template <class M>
struct MemberPointer;
template <class C, class T>
struct MemberPointer<T C::*> {
  using Class = C;
  using Type = T;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <auto Member>
using ClassOf = typename MemberPointer<decltype(Member)>::Class;
template <auto Member>
using TypeOf = typename MemberPointer<decltype(Member)>::Type;

template <class T>
void read_into(Source& source, T& out);

template <auto Member, auto Reader>
void read_member(Source& source, void* record, std::string_view) {
  auto& member = static_cast<ClassOf<Member>*>(record)->*Member;
  using T = TypeOf<Member>;
  if constexpr (std::is_same_v<decltype(Reader), std::nullptr_t>) {
    // Each member is read at most once into the value-initialized record.
    read_into(source, member);
  } else if constexpr (IsOptional<T>::value) {
    // The custom reader reads the value inside; null is handled here.
    member = source.read_null_if_present() ? T{} : T{Reader(source)};
  } else {
    member = Reader(source);
  }
}

// Reads the next value with `read_from` (which may throw ReadError) from a held copy: the way to
// try a custom reader, which knows no other failure than an error. Errors of a held value carry
// no position, so a failed try costs no position count.
template <class ReadFrom>
bool try_held(Source& source, ReadFrom read_from) {
  const nlohmann::json value = source.read_value();
  ValueSource held(value);
  try {
    read_from(held);
    return true;
  } catch (const ReadError&) {
    return false;
  }
}

template <auto Member, auto Reader>
bool try_read_member(Source& source, void* record, std::string_view key) {
  if constexpr (std::is_same_v<decltype(Reader), std::nullptr_t>) {
    return try_read(source, static_cast<ClassOf<Member>*>(record)->*Member);
  } else {
    return try_held(source, [&](Source& held) { read_member<Member, Reader>(held, record, key); });
  }
}

template <auto Member>
bool try_read_open_map_entry(Source& source, void* record, std::string_view key) {
  auto& map = static_cast<ClassOf<Member>*>(record)->*Member;
  using Map = TypeOf<Member>;
  if constexpr (std::is_same_v<Map, nlohmann::json>) {
    map[std::string(key)] = source.read_value();
    return true;
  } else {
    typename Map::mapped_type value{};
    if (!try_read(source, value)) {
      return false;
    }
    map.insert_or_assign(std::string(key), std::move(value));
    return true;
  }
}

template <auto Member>
void read_open_map_entry(Source& source, void* record, std::string_view key) {
  auto& map = static_cast<ClassOf<Member>*>(record)->*Member;
  using Map = TypeOf<Member>;
  if constexpr (std::is_same_v<Map, nlohmann::json>) {
    map[std::string(key)] = source.read_value();
  } else {
    map.insert_or_assign(std::string(key), read<typename Map::mapped_type>(source));
  }
}

// The engine: reads one record into `record` by its field table.
void read_record(Source& source, std::string_view name, std::span<const FieldSpec> fields,
                 void* record);
// The same as a try (see try_read()).
bool try_read_record(Source& source, std::span<const FieldSpec> fields, void* record);
// Writes the record as an object, its members in the table's order.
void write_record(std::string& out, std::span<const FieldSpec> fields, const void* record);

template <class T>
concept HasRecord = requires {
  json_record(Tag<T>{});
};
template <class T>
concept HasReader = requires(Source& source) {
  { read_json(Tag<T>{}, source) } -> std::same_as<T>;
};
template <class T>
concept HasTryReader = requires(Source& source, T& out) {
  { try_read_json(Tag<T>{}, source, out) } -> std::same_as<bool>;
};
template <class T>
concept HasWriter = requires(std::string& out, const T& value) {
  write_json(out, value);
};

// Whether write<T> can write a T.
template <class T>
constexpr bool writable() {
  if constexpr (HasRecord<T> || HasWriter<T> || std::is_arithmetic_v<T> ||
                std::is_same_v<T, std::string> || std::is_same_v<T, nlohmann::json>) {
    return true;
  } else if constexpr (IsOptional<T>::value || IsVector<T>::value) {
    return writable<typename T::value_type>();
  } else {
    return false;
  }
}

template <auto Member, auto Writer, Absent IfAbsent>
void write_member(ObjectOut& object, std::string_view name, const void* record) {
  const auto& member = static_cast<const ClassOf<Member>*>(record)->*Member;
  using T = TypeOf<Member>;
  if constexpr (IsOptional<T>::value) {
    if (!member && IfAbsent == Absent::Omitted) {
      return;
    }
  }
  object.name(name);
  if constexpr (std::is_same_v<decltype(Writer), std::nullptr_t>) {
    write(object.out, member);
  } else if constexpr (IsOptional<T>::value) {
    if (member) {
      Writer(object.out, *member);
    } else {
      object.out += "null";
    }
  } else {
    Writer(object.out, member);
  }
}

// The writer of a table entry, or null when its type has none (a member only ever read).
template <auto Member, auto Writer, Absent IfAbsent>
constexpr auto member_writer() {
  using W = void (*)(ObjectOut&, std::string_view, const void*);
  if constexpr (!std::is_same_v<decltype(Writer), std::nullptr_t> || writable<TypeOf<Member>>()) {
    return W{&write_member<Member, Writer, IfAbsent>};
  } else {
    return W{nullptr};
  }
}

// Every entry of the open map, in the map's order.
template <auto Member>
void write_open_map(ObjectOut& object, std::string_view, const void* record) {
  const auto& map = static_cast<const ClassOf<Member>*>(record)->*Member;
  for (const auto& [key, value] : map.items()) {
    object.name(key);
    write(object.out, value);
  }
}

template <auto Member>
constexpr auto open_map_writer() {
  using W = void (*)(ObjectOut&, std::string_view, const void*);
  using Map = TypeOf<Member>;
  if constexpr (std::is_same_v<Map, nlohmann::json>) {
    return W{&write_open_map<Member>};
  } else if constexpr (writable<typename Map::mapped_type>()) {
    return W{[](ObjectOut& object, std::string_view, const void* record) {
      for (const auto& [key, value] : static_cast<const ClassOf<Member>*>(record)->*Member) {
        object.name(key);
        write(object.out, value);
      }
    }};
  } else {
    return W{nullptr};
  }
}

template <auto Member>
constexpr auto open_map_text_keeper() {
  using K = void (*)(void*, std::string_view, std::span<const FieldSpec>);
  if constexpr (requires(TypeOf<Member> & map, std::string_view text,
                         std::span<const FieldSpec> fields) { map.keep_text(text, fields); }) {
    return K{[](void* record, std::string_view members, std::span<const FieldSpec> fields) {
      (static_cast<ClassOf<Member>*>(record)->*Member).keep_text(members, fields);
    }};
  } else {
    return K{nullptr};
  }
}

template <class T>
concept StringMap = std::is_same_v<typename T::key_type, std::string> &&
    (std::is_same_v<T, std::map<std::string, typename T::mapped_type>> ||
     std::is_same_v<T, std::unordered_map<std::string, typename T::mapped_type>>);

template <class T>
constexpr std::string_view integer_name() {
  constexpr bool is_signed = std::is_signed_v<T>;
  switch (sizeof(T)) {
    case 1:
      return is_signed ? "i8" : "u8";
    case 2:
      return is_signed ? "i16" : "u16";
    case 4:
      return is_signed ? "i32" : "u32";
    default:
      return is_signed ? "i64" : "u64";
  }
}

template <std::integral T>
T read_integer(Source& source) {
  constexpr std::string_view name = integer_name<T>();
  const Number number = source.read_number(name);
  if (const auto* u = std::get_if<std::uint64_t>(&number.value)) {
    if (std::in_range<T>(*u)) {
      return static_cast<T>(*u);
    }
  } else if (const auto* i = std::get_if<std::int64_t>(&number.value)) {
    if (std::in_range<T>(*i)) {
      return static_cast<T>(*i);
    }
  } else {
    throw source.error(fmt::format("invalid type: {}, expected {}", describe(number), name));
  }
  throw source.error(fmt::format("invalid value: {}, expected {}", describe(number), name));
}

double read_double(Source& source);

template <class T>
std::vector<T> read_vector(Source& source) {
  if (source.peek() != Kind::Array) {
    source.fail_invalid_type("a sequence");
  }
  std::vector<T> values;
  source.begin_array();
  while (source.next_element()) {
    read_into(source, values.emplace_back());
  }
  source.end_array();
  return values;
}

template <class M>
M read_map(Source& source) {
  if (source.peek() != Kind::Object) {
    source.fail_invalid_type("a map");
  }
  M map;
  source.begin_object();
  while (auto key = source.next_key()) {
    map.insert_or_assign(std::string(*key), read<typename M::mapped_type>(source));
  }
  source.end_object();
  return map;
}

[[noreturn]] void fail_untagged(Source& source, std::string_view name);

template <class Variant, class Alternative>
bool try_alternative(Source& source, const Source::Mark& start, std::optional<Variant>& result);

}  // namespace detail

// A required member: missing, or null unless the type takes null, fails. A custom reader
// (T Reader(Source&)) comes with a custom writer (void Writer(std::string&, const T&)) when the
// record is written.
template <auto Member, auto Reader = nullptr, auto Writer = nullptr>
constexpr Field<detail::ClassOf<Member>> required(std::string_view name) {
  return {{name, Presence::Required, &detail::read_member<Member, Reader>,
           &detail::try_read_member<Member, Reader>,
           detail::member_writer<Member, Writer, Absent::Null>(), nullptr}};
}

// An optional member, a std::optional<T>: missing or null reads as nullopt; absent, it is
// written as null or left out (`if_absent`). A custom reader and writer handle the T inside.
template <auto Member, auto Reader = nullptr, auto Writer = nullptr>
constexpr Field<detail::ClassOf<Member>> optional(std::string_view name,
                                                  Absent if_absent = Absent::Null) {
  static_assert(detail::IsOptional<detail::TypeOf<Member>>::value,
                "an optional member must be a std::optional");
  return {{name, Presence::Optional, &detail::read_member<Member, Reader>,
           &detail::try_read_member<Member, Reader>,
           if_absent == Absent::Null ? detail::member_writer<Member, Writer, Absent::Null>()
                                     : detail::member_writer<Member, Writer, Absent::Omitted>(),
           nullptr}};
}

// The member that collects every member the table does not name: a std::map or
// std::unordered_map from std::string, an nlohmann::json object, or a LazyOpenMap (which keeps
// the members' text until it is looked at). A later repeat of a name replaces the earlier value.
template <auto Member>
constexpr Field<detail::ClassOf<Member>> open_map() {
  return {{"", Presence::OpenMap, &detail::read_open_map_entry<Member>,
           &detail::try_read_open_map_entry<Member>, detail::open_map_writer<Member>(),
           detail::open_map_text_keeper<Member>()}};
}

// The most entries a field table may have (the engine keeps one bit per entry).
inline constexpr std::size_t kMaxFields = 64;

// The table of a record R, in declaration order.
template <class R, std::same_as<Field<R>>... Fields>
constexpr std::array<FieldSpec, sizeof...(Fields)> fields(Fields... entries) {
  static_assert(sizeof...(Fields) <= kMaxFields, "too many fields for one record");
  return {entries.spec...};
}

// ---- reading --------------------------------------------------------------------------------

template <class T>
T read(Source& source) {
  if constexpr (detail::HasReader<T>) {
    return read_json(Tag<T>{}, source);
  } else if constexpr (detail::HasRecord<T>) {
    const Record<T> record = json_record(Tag<T>{});
    T value{};
    detail::read_record(source, record.name, record.fields, &value);
    return value;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return source.read_string();
  } else if constexpr (std::is_same_v<T, bool>) {
    return source.read_bool();
  } else if constexpr (std::is_integral_v<T>) {
    return detail::read_integer<T>(source);
  } else if constexpr (std::is_same_v<T, double>) {
    return detail::read_double(source);
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    return source.read_value();
  } else if constexpr (detail::IsOptional<T>::value) {
    if (source.read_null_if_present()) {
      return std::nullopt;
    }
    return read<typename T::value_type>(source);
  } else if constexpr (detail::IsVector<T>::value) {
    return detail::read_vector<typename T::value_type>(source);
  } else if constexpr (detail::StringMap<T>) {
    return detail::read_map<T>(source);
  } else {
    static_assert(sizeof(T) == 0, "no JSON reader for this type");
  }
}

// Reads the next value into `out`, which holds a value-initialized T: a record (and a record in
// an optional) is read in place, without a move of the record and its members.
template <class T>
void detail::read_into(Source& source, T& out) {
  if constexpr (!HasReader<T> && HasRecord<T>) {
    const Record<T> record = json_record(Tag<T>{});
    read_record(source, record.name, record.fields, &out);
  } else if constexpr (IsOptional<T>::value && !HasReader<T>) {
    if (!source.read_null_if_present()) {
      read_into(source, out.emplace());
    }
  } else {
    out = read<T>(source);
  }
}

// Tries to read the next value as a T into `out`: true when it fits, false (with no error made)
// when read<T> would fail on it. A false leaves the source anywhere inside the value: the caller
// rewinds to a mark. Syntax errors of the text are thrown as always. A try judges the value as
// its held copy would be judged: of a member named twice in one object only the later counts.
template <class T>
bool try_read(Source& source, T& out) {
  if constexpr (detail::HasTryReader<T>) {
    return try_read_json(Tag<T>{}, source, out);
  } else if constexpr (detail::HasReader<T>) {
    return detail::try_held(source, [&](Source& held) { out = read_json(Tag<T>{}, held); });
  } else if constexpr (detail::HasRecord<T>) {
    out = T{};
    return detail::try_read_record(source, json_record(Tag<T>{}).fields, &out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (source.peek() != Kind::String) {
      return false;
    }
    out = source.read_string();
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (source.peek() != Kind::Bool) {
      return false;
    }
    out = source.read_bool();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    if (source.peek() != Kind::Number) {
      return false;
    }
    return std::visit(
        [&](auto n) {
          if constexpr (std::is_floating_point_v<decltype(n)>) {
            return false;
          } else {
            out = static_cast<T>(n);
            return std::in_range<T>(n);
          }
        },
        source.read_number("").value);
  } else if constexpr (std::is_same_v<T, double>) {
    if (source.peek() != Kind::Number) {
      return false;
    }
    out = detail::read_double(source);
    return true;
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    out = source.read_value();
    return true;
  } else if constexpr (detail::IsOptional<T>::value) {
    if (source.read_null_if_present()) {
      out.reset();
      return true;
    }
    return try_read(source, out.emplace());
  } else if constexpr (detail::IsVector<T>::value) {
    if (source.peek() != Kind::Array) {
      return false;
    }
    out.clear();
    source.begin_array();
    while (source.next_element()) {
      if (!try_read(source, out.emplace_back())) {
        return false;
      }
    }
    source.end_array();
    return true;
  } else if constexpr (detail::StringMap<T>) {
    // A name given twice counts once, the later value: simplest on the held value.
    return detail::try_held(source, [&](Source& held) { out = detail::read_map<T>(held); });
  } else {
    static_assert(sizeof(T) == 0, "no JSON reader for this type");
  }
}

// The alternatives tried in order on the next value; the first that reads wins. The tries make
// no errors and build no held value (unless an alternative is a held value or has a custom
// reader). None fits: "data did not match any variant of untagged enum <name>".
template <class... Alternatives>
std::variant<Alternatives...> read_untagged(Source& source, std::string_view name) {
  using Variant = std::variant<Alternatives...>;
  const Source::Mark start = source.mark();
  std::optional<Variant> result;
  (detail::try_alternative<Variant, Alternatives>(source, start, result) || ...);
  if (!result) {
    source.rewind(start);
    source.skip();
    detail::fail_untagged(source, name);
  }
  return std::move(*result);
}

// An enumeration written as one of `names` (compared exactly), or as an object with that name as
// its only member and null as its value. Returns the index into `names`.
std::size_t read_variant_name(Source& source, std::span<const std::string_view> names);

// ---- writing -------------------------------------------------------------------------------

// Appends the compact JSON text of `value`: a record as an object with its members in its
// table's order, a type with `void write_json(std::string&, const T&)` by that, texts, booleans,
// numbers, an absent optional as null, lists, a held value as it prints (members sorted by
// name).
template <class T>
void write(std::string& out, const T& value) {
  if constexpr (detail::HasWriter<T>) {
    write_json(out, value);
  } else if constexpr (detail::HasRecord<T>) {
    detail::write_record(out, json_record(Tag<T>{}).fields, &value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    write_string(out, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_arithmetic_v<T>) {
    out += nlohmann::json(value).dump();
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } else if constexpr (detail::IsOptional<T>::value) {
    if (value) {
      write(out, *value);
    } else {
      out += "null";
    }
  } else if constexpr (detail::IsVector<T>::value) {
    out += '[';
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) {
        out += ',';
      }
      write(out, value[i]);
    }
    out += ']';
  } else {
    static_assert(sizeof(T) == 0, "no JSON writer for this type");
  }
}

// The compact JSON text of `value` (see write()).
template <class T>
std::string to_text(const T& value) {
  std::string out;
  write(out, value);
  return out;
}

// Reads the whole text as one T; only white space may follow it.
template <class T>
T from_str(std::string_view text) {
  TextSource source(text);
  T value = read<T>(source);
  source.finish();
  return value;
}

// Reads a held value as a T (errors without position).
template <class T>
T from_value(const nlohmann::json& value) {
  ValueSource source(value);
  return read<T>(source);
}

template <class Variant, class Alternative>
bool detail::try_alternative(Source& source, const Source::Mark& start,
                             std::optional<Variant>& result) {
  source.rewind(start);
  result.emplace(std::in_place_type<Alternative>);
  if (!try_read(source, std::get<Alternative>(*result))) {
    result.reset();
    return false;
  }
  return true;
}

}  // namespace platform::json
