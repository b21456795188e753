#include <platform/json_source.hpp>

#include <platform/text.hpp>

#include <fmt/format.h>

namespace platform::json {

bool Source::read_bool(std::string_view expected) {
  if (peek() != Kind::Bool) {
    fail_invalid_type(expected);
  }
  return take_bool();
}

Number Source::read_number(std::string_view expected) {
  if (peek() != Kind::Number) {
    fail_invalid_type(expected);
  }
  return take_number();
}

std::string Source::read_string(std::string_view expected) {
  if (peek() != Kind::String) {
    fail_invalid_type(expected);
  }
  return take_string();
}

bool Source::read_null_if_present() {
  if (peek() != Kind::Null) {
    return false;
  }
  take_null();
  return true;
}

void Source::skip_by_steps() {
  switch (peek()) {
    case Kind::Null:
      take_null();
      return;
    case Kind::Bool:
      take_bool();
      return;
    case Kind::Number:
      take_number();
      return;
    case Kind::String:
      skip_string();
      return;
    case Kind::Array:
      begin_array();
      while (next_element()) {
        skip_by_steps();
      }
      end_array();
      return;
    case Kind::Object:
      begin_object();
      while (next_key()) {
        skip_by_steps();
      }
      end_object();
      return;
  }
}

nlohmann::json Source::read_value() {
  switch (peek()) {
    case Kind::Null:
      take_null();
      return nullptr;
    case Kind::Bool:
      return take_bool();
    case Kind::Number:
      return std::visit([](auto n) { return nlohmann::json(n); }, take_number().value);
    case Kind::String:
      return take_string();
    case Kind::Array: {
      nlohmann::json array = nlohmann::json::array();
      begin_array();
      while (next_element()) {
        array.push_back(read_value());
      }
      end_array();
      return array;
    }
    case Kind::Object: {
      nlohmann::json object = nlohmann::json::object();
      begin_object();
      while (auto key = next_key()) {
        object[std::string(*key)] = read_value();
      }
      end_object();
      return object;
    }
  }
  return nullptr;
}

void Source::fail_invalid_type(std::string_view expected) {
  std::string found;
  switch (peek()) {
    case Kind::Null:
      take_null();
      found = "null";
      break;
    case Kind::Bool:
      found = fmt::format("boolean `{}`", take_bool());
      break;
    case Kind::Number:
      found = describe(take_number());
      break;
    case Kind::String:
      found = "string " + platform::quoted(take_string());
      break;
    case Kind::Array:
      found = "sequence";
      break;
    case Kind::Object:
      found = "map";
      break;
  }
  throw error(fmt::format("invalid type: {}, expected {}", found, expected));
}

}  // namespace platform::json
