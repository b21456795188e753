#include <platform/json_source.hpp>

#include "json_text_scan.hpp"
#include "utf8.hpp"

#include <platform/text.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace platform::json {
namespace {

using platform::detail::append_utf8;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

TextSource::TextSource(std::string_view text) : text_(text), remaining_depth_(kDepthLimit) {}

std::optional<char> TextSource::peek_char() const {
  if (index_ < text_.size()) {
    return text_[index_];
  }
  return std::nullopt;
}

// Counts the lines up to `index`: only the error that is thrown pays for its position.
ReadError TextSource::error_at(std::size_t index, std::string message) const {
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return ReadError(std::move(message), Position{line, index - line_start});
}

std::optional<std::string_view> TextSource::text_since(const Mark& mark) const {
  return text_.substr(mark.offset, index_ - mark.offset);
}

Source::Mark TextSource::mark() {
  peek();
  return {index_, first_.size(), nullptr};
}

// Inside the marked value only its own levels were opened, and none of the enclosing ones
// changed; going back drops those levels.
void TextSource::rewind(const Mark& mark) {
  index_ = mark.offset;
  remaining_depth_ += static_cast<int>(first_.size() - mark.depth);
  first_.resize(mark.depth);
  colon_pending_ = false;
}

ReadError TextSource::error(std::string message) const {
  return error_at(index_, std::move(message));
}

// An error about the character at the current index, which counts as consumed.
ReadError TextSource::peek_error(std::string message) const {
  return error_at(std::min(index_ + 1, text_.size()), std::move(message));
}

void TextSource::take_colon() {
  colon_pending_ = false;
  const auto c = skip_white_space();
  if (!c) {
    throw peek_error("EOF while parsing an object");
  }
  if (*c != ':') {
    throw peek_error("expected `:`");
  }
  ++index_;
}

Kind TextSource::peek() {
  if (colon_pending_) {
    // Mostly right after the key (next_key() steps over the white space after it).
    if (index_ < text_.size() && text_[index_] == ':') {
      colon_pending_ = false;
      ++index_;
    } else {
      take_colon();
    }
  }
  const auto c = skip_white_space();
  if (!c) {
    throw peek_error("EOF while parsing a value");
  }
  switch (*c) {
    case 'n':
      return Kind::Null;
    case 't':
    case 'f':
      return Kind::Bool;
    case '"':
      return Kind::String;
    case '[':
      return Kind::Array;
    case '{':
      return Kind::Object;
    default:
      if (*c == '-' || is_digit(*c)) {
        return Kind::Number;
      }
      throw peek_error("expected value");
  }
}

void TextSource::enter() {
  // kDepthLimit levels may be open at once; opening one more fails.
  if (remaining_depth_ == 0) {
    throw peek_error("recursion limit exceeded");
  }
  --remaining_depth_;
  ++index_;
  first_.push_back(1);
}

void TextSource::leave() {
  ++index_;
  ++remaining_depth_;
  first_.pop_back();
}

void TextSource::begin_array() {
  enter();
}

// Steps over the comma before the next element or member; false at the closing `close`.
[[gnu::always_inline]] inline bool TextSource::next_item(char close, const char* comma_or_end,
                                                         const char* eof) {
  auto c = skip_white_space();
  if (c == close) {
    return false;
  }
  if (!c) {
    throw peek_error(eof);
  }
  if (first_.back() != 0) {
    first_.back() = 0;
    return true;
  }
  if (c != ',') {
    throw peek_error(comma_or_end);
  }
  ++index_;
  if (skip_white_space() == close) {
    throw peek_error("trailing comma");
  }
  return true;
}

bool TextSource::next_element() {
  return next_item(']', "expected `,` or `]`", "EOF while parsing a list");
}

void TextSource::end_array() {
  const auto c = skip_white_space();
  if (c == ']') {
    leave();
    return;
  }
  if (c == ',') {
    ++index_;
    throw peek_error(skip_white_space() == ']' ? "trailing comma" : "trailing characters");
  }
  throw peek_error(c ? "trailing characters" : "EOF while parsing a list");
}

void TextSource::begin_object() {
  enter();
}

std::optional<std::string_view> TextSource::next_key() {
  if (!next_item('}', "expected `,` or `}`", "EOF while parsing an object")) {
    return std::nullopt;
  }
  const auto c = skip_white_space();
  if (c != '"') {
    throw peek_error(c ? "key must be a string" : "EOF while parsing a value");
  }
  std::string_view key;
  if (const auto plain = plain_string()) {
    key = *plain;
  } else {
    if (decoded_keys_.size() < first_.size()) {
      decoded_keys_.resize(first_.size());
    }
    key = scan_string(decoded_keys_[first_.size() - 1]);
  }
  // A problem with the key itself (a repeated name) is placed where the colon is expected.
  skip_white_space();
  colon_pending_ = true;
  return key;
}

void TextSource::end_object() {
  const auto c = skip_white_space();
  if (c == '}') {
    leave();
    return;
  }
  if (c == ',') {
    throw peek_error("trailing comma");
  }
  throw peek_error(c ? "trailing characters" : "EOF while parsing an object");
}

void TextSource::finish() {
  if (skip_white_space()) {
    throw peek_error("trailing characters");
  }
}

void TextSource::take_word(std::string_view rest) {
  ++index_;
  for (char expected : rest) {
    if (index_ == text_.size()) {
      throw error("EOF while parsing a value");
    }
    if (text_[index_++] != expected) {
      throw error("expected ident");
    }
  }
}

void TextSource::take_null() {
  take_word("ull");
}

bool TextSource::take_bool() {
  if (text_[index_] == 't') {
    take_word("rue");
    return true;
  }
  take_word("alse");
  return false;
}

std::string TextSource::take_string() {
  std::string decoded;
  const std::string_view text = scan_string(decoded);
  if (text.data() == decoded.data()) {
    return decoded;
  }
  return std::string(text);
}

void TextSource::skip_string() {
  if (!plain_string()) {
    scan_string(scratch_);
  }
}

// Consumes a string. One without escapes (the common case) is returned as a view into the text;
// one with escapes is decoded into `decoded`, which the view then shows. Only a string with
// non-ASCII bytes pays for the UTF-8 check.
std::string_view TextSource::scan_string(std::string& decoded) {
  if (const auto plain = plain_string()) {
    return *plain;
  }
  ++index_;  // the opening quote
  std::size_t start = index_;
  bool valid_utf8 = true;
  const auto check = [&](std::string_view segment, bool high) {
    valid_utf8 = valid_utf8 && (!high || is_valid_utf8(segment));
  };
  bool high = scan_plain();
  decoded.clear();
  while (true) {
    const std::string_view segment = text_.substr(start, index_ - start);
    check(segment, high);
    decoded.append(segment);
    if (index_ == text_.size()) {
      throw error("EOF while parsing a string");
    }
    const char c = text_[index_++];
    if (c == '"') {
      break;
    }
    if (c != '\\') {
      throw error("control character (\\u0000-\\u001F) found while parsing a string");
    }
    take_escape(decoded);
    start = index_;
    high = scan_plain();
  }
  if (!valid_utf8) {
    throw error("invalid unicode code point");
  }
  return decoded;
}

void TextSource::take_escape(std::string& out) {
  if (index_ == text_.size()) {
    throw error("EOF while parsing a string");
  }
  // The escapes that stand for one character, and those characters.
  constexpr std::string_view kEscapes = "\"\\/bfnrt";
  constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t";
  const char escape = text_[index_++];
  if (const std::size_t i = kEscapes.find(escape); i != std::string_view::npos) {
    out.push_back(kMeanings[i]);
    return;
  }
  if (escape != 'u') {
    throw error("invalid escape");
  }
  const char32_t first = take_hex4();
  if (first >= 0xDC00 && first <= 0xDFFF) {
    throw error("lone leading surrogate in hex escape");
  }
  if (first < 0xD800 || first > 0xDBFF) {
    append_utf8(out, first);
    return;
  }
  for (char expected : {'\\', 'u'}) {
    if (index_ == text_.size()) {
      throw error("EOF while parsing a string");
    }
    if (text_[index_++] != expected) {
      throw error("unexpected end of hex escape");
    }
  }
  const char32_t second = take_hex4();
  if (second < 0xDC00 || second > 0xDFFF) {
    throw error("lone leading surrogate in hex escape");
  }
  append_utf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
}

char32_t TextSource::take_hex4() {
  if (text_.size() - index_ < 4) {
    index_ = text_.size();
    throw error("EOF while parsing a string");
  }
  const char* digits = text_.data() + index_;
  unsigned value = 0;
  const auto result = std::from_chars(digits, digits + 4, value, 16);
  if (result.ptr != digits + 4) {
    index_ += static_cast<std::size_t>(result.ptr - digits) + 1;
    throw error("invalid escape");
  }
  index_ += 4;
  return value;
}

}  // namespace platform::json
