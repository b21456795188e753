#pragma once

#include <platform/json_source.hpp>

#include <string>

namespace platform::json {

// A JSON value kept as its text, checked as a whole when it was read (syntax, UTF-8, the depth
// limit: the errors a held value gives): for an answer that is only printed, which then needs
// no held value (a held value takes several times the memory of its text).
struct ValueText {
  std::string text;
};

ValueText read_json(Tag<ValueText>, Source& source);

}  // namespace platform::json
