#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace werkmolch_cli {

enum class Presence { Required, Optional };
enum class Repeat { Once, Repeatable };
enum class ValueKind {
  Text,  // valid UTF-8, optionally checked further
  Path,  // taken unchanged, no UTF-8 check
  Flag,  // no value; true when given
};

// Checks a value that is valid UTF-8; returns the reason it is refused, or nothing.
using ValueCheck = std::optional<std::string> (*)(std::string_view);

// A reader of a typed value, as used for checking and reading back.
template <typename T>
using ValueParser = std::expected<T, std::string> (*)(std::string_view);

// Turns a ValueParser into a ValueCheck.
template <auto Parse>
std::optional<std::string> check_with(std::string_view value) {
  auto parsed = Parse(value);
  if (parsed) {
    return std::nullopt;
  }
  return std::move(parsed.error());
}

// How one argument of a (sub)command is given. A record's arguments are a table of these: the
// table defines the arguments on the parser and is how the record is read back, by field name.
struct ArgumentDefinition {
  std::string_view field;            // the record member this argument fills
  std::string_view names;            // "--output,-o"; empty for a positional
  std::string_view value_name = {};  // "OUTPUT"; a positional's name
  Presence presence = Presence::Optional;
  Repeat repeat = Repeat::Once;
  ValueKind kind = ValueKind::Text;
  ValueCheck check = nullptr;
  std::string_view help = {};
  std::string_view possible_values = {};  // shown next to the value name in the help
};

// Adds the arguments of `definitions` to `app` in table order. Every argument given only once
// refuses a second occurrence; a repeatable one takes exactly one value per occurrence.
void define_arguments(CLI::App& app, std::span<const ArgumentDefinition> definitions);

// Reads values back from a parsed (sub)command by field name. A required value that is missing
// fails with the usage error "the following required argument was not provided: <field>".
class ArgumentReader {
 public:
  ArgumentReader(const CLI::App& app, std::span<const ArgumentDefinition> definitions)
      : app_(app), definitions_(definitions) {}

  std::string required(std::string_view field) const;
  std::optional<std::string> optional(std::string_view field) const;
  std::vector<std::string> all(std::string_view field) const;
  bool flag(std::string_view field) const;

  std::filesystem::path required_path(std::string_view field) const {
    return std::filesystem::path(required(field));
  }
  std::optional<std::filesystem::path> optional_path(std::string_view field) const;

  template <typename T>
  T required(std::string_view field, ValueParser<T> parse) const {
    return converted(field, parse(required(field)));
  }
  template <typename T>
  std::optional<T> optional(std::string_view field, ValueParser<T> parse) const {
    auto value = optional(field);
    if (!value) {
      return std::nullopt;
    }
    return converted(field, parse(*value));
  }

 private:
  const CLI::Option& option(std::string_view field) const;
  // The parser has checked every value already; a refusal here is reported all the same.
  template <typename T>
  T converted(std::string_view field, std::expected<T, std::string> value) const {
    if (!value) {
      refuse(field, value.error());
    }
    return std::move(*value);
  }
  [[noreturn]] void refuse(std::string_view field, const std::string& reason) const;

  const CLI::App& app_;
  std::span<const ArgumentDefinition> definitions_;
};

}  // namespace werkmolch_cli
