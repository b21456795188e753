#pragma once

#include <platform/json_source.hpp>

#include <streambuf>
#include <string>

namespace platform::json {

// A JSON value kept as its text, checked as a whole when it was read (syntax, UTF-8, the depth
// limit: the errors a held value gives): for an answer that is only printed, which then needs
// no held value (a held value takes several times the memory of its text, and holds integers
// beyond 64 bits as doubles; read from a text, the kept text has every integer as written).
// Only the reader makes one, so its text is always a checked JSON value (what write_sorted()
// relies on); a default one is null.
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

// How a kept text is written again. In both layouts the members of every object come in
// ascending byte order of their names (of a name given twice, the later member), strings and
// numbers other than integers as a held value writes them, and every integer with the digits the
// text gave it, also beyond 64 bits (a held value holds those as doubles).
enum class Layout {
  // Indented by two blanks per level, as a held value prints with a width of 2; "-0" as written.
  indented,
  // Without white space, as a held value dumps; "-0" as the held value's "-0.0".
  compact,
};

// Writes `value` into `out` in `layout`, without a final line break, straight from the text
// (no held value is built); false when `out` took less than it was given, which ends the writing.
bool write_sorted(std::streambuf& out, const ValueText& value, Layout layout);

// Appends the compact layout of `value` (what write() and to_text() give).
void write_json(std::string& out, const ValueText& value);

}  // namespace platform::json
