#pragma once

#include <platform/json_reader.hpp>

#include <optional>
#include <string>

namespace werkmolch_openproject::testing_support {

// The JSON reader's error for reading `input` as a T, or nullopt when it reads.
template <class T>
std::optional<platform::json::ReadError> read_failure(const std::string& input) {
  try {
    platform::json::from_str<T>(input);
  } catch (const platform::json::ReadError& error) {
    return error;
  }
  return std::nullopt;
}

// The reader's message without its position, or "no error".
template <class T>
std::string read_message(const std::string& input) {
  const auto error = read_failure<T>(input);
  return error ? error->message() : "no error";
}

// The reader's full text, with the position, or "no error".
template <class T>
std::string read_text(const std::string& input) {
  const auto error = read_failure<T>(input);
  return error ? error->text() : "no error";
}

}  // namespace werkmolch_openproject::testing_support
