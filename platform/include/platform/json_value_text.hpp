#pragma once

#include <platform/json_source.hpp>

#include <string>

namespace platform::json {

// A JSON value kept as its text, checked as a whole when it was read (syntax, UTF-8, the depth
// limit: the errors a held value gives): for an answer that is only printed, which then needs
// no held value (a held value takes several times the memory of its text, and holds integers
// beyond 64 bits as doubles; read from a text, the kept text has every integer as written).
// Only the reader makes one, so its text is always a checked JSON value (what the printer of
// json_output.hpp relies on); a default one is null.
class ValueText {
 public:
  ValueText() = default;
  const std::string& text() const { return text_; }

 private:
  friend ValueText read_json(Tag<ValueText>, Source& source);
  explicit ValueText(std::string text) : text_(std::move(text)) {}

  std::string text_ = "null";
};

ValueText read_json(Tag<ValueText>, Source& source);

}  // namespace platform::json
