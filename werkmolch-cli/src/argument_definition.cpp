#include "argument_definition.hpp"

#include <platform/text.hpp>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <stdexcept>

namespace werkmolch_cli {
namespace {

// The parser's validator for one argument: UTF-8 first, then the argument's own check. The
// reason becomes the parser's invalid-value error for that argument.
CLI::Validator value_validator(ValueCheck check, std::string_view possible_values) {
  return CLI::Validator(
      [check](std::string& value) -> std::string {
        if (!platform::is_valid_utf8(value)) {
          return "invalid UTF-8 was detected";
        }
        if (check == nullptr) {
          return {};
        }
        if (auto reason = check(value)) {
          return fmt::format("invalid value {}: {}", platform::quoted(value), *reason);
        }
        return {};
      },
      std::string(possible_values));
}

void define_value(CLI::App& app, const ArgumentDefinition& definition) {
  const bool positional = definition.names.empty();
  CLI::Option* option =
      app.add_option(std::string(positional ? definition.value_name : definition.names));
  option->description(std::string(definition.help));
  option->required(definition.presence == Presence::Required)->expected(1)->allow_extra_args(false);
  // A positional is already named by its value name; an option shows it after its names.
  option->type_name(positional ? "" : std::string(definition.value_name));
  option->multi_option_policy(definition.repeat == Repeat::Once ? CLI::MultiOptionPolicy::Throw
                                                                : CLI::MultiOptionPolicy::TakeAll);
  if (definition.kind == ValueKind::Text) {
    option->check(value_validator(definition.check, definition.possible_values));
  }
}

}  // namespace

void define_arguments(CLI::App& app, std::span<const ArgumentDefinition> definitions) {
  for (const ArgumentDefinition& definition : definitions) {
    if (definition.kind == ValueKind::Flag) {
      app.add_flag(std::string(definition.names))
          ->description(std::string(definition.help))
          ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    } else {
      define_value(app, definition);
    }
  }
}

const CLI::Option& ArgumentReader::option(std::string_view field) const {
  const auto definition =
      std::find_if(definitions_.begin(), definitions_.end(),
                   [&](const ArgumentDefinition& s) { return s.field == field; });
  if (definition == definitions_.end()) {
    throw std::logic_error(fmt::format("no argument is defined for the field {}", field));
  }
  if (definition->names.empty()) {
    return *app_.get_option(std::string(definition->value_name));
  }
  const std::string_view names = definition->names;
  return *app_.get_option(std::string(names.substr(0, names.find(','))));
}

std::string ArgumentReader::required(std::string_view field) const {
  auto value = optional(field);
  if (!value) {
    throw CLI::RequiredError(
        fmt::format("the following required argument was not provided: {}", field),
        CLI::ExitCodes::RequiredError);
  }
  return std::move(*value);
}

std::optional<std::string> ArgumentReader::optional(std::string_view field) const {
  const auto& results = option(field).results();
  if (results.empty()) {
    return std::nullopt;
  }
  return results.back();
}

std::vector<std::string> ArgumentReader::all(std::string_view field) const {
  return option(field).results();
}

bool ArgumentReader::flag(std::string_view field) const {
  return option(field).count() > 0;
}

std::optional<std::filesystem::path> ArgumentReader::optional_path(std::string_view field) const {
  auto value = optional(field);
  if (!value) {
    return std::nullopt;
  }
  return std::filesystem::path(std::move(*value));
}

void ArgumentReader::refuse(std::string_view field, const std::string& reason) const {
  throw CLI::ValidationError(option(field).get_name(), reason);
}

}  // namespace werkmolch_cli
