#pragma once

#include <platform/error.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The pull side of the typed JSON reader: a `Source` hands out one JSON value after the other,
// either from a text (`TextSource`, which knows line and column) or from a value already held in
// memory (`ValueSource`). The typed layer on top of it is platform/json_reader.hpp; custom
// readers (money texts, URLs, dates) take a `Source&` and use the typed reads below.

namespace platform::json {

// Where a problem was found: 1-based line, and the count of bytes consumed on that line.
struct Position {
  std::size_t line = 0;
  std::size_t column = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// The JSON reader's error: a message and, when it was read from a text, the position where the
// problem was found. text() is "<message> at line L column C".
class ReadError : public ComponentError {
 public:
  explicit ReadError(std::string message, std::optional<Position> position = std::nullopt);

  std::string text() const override;
  const std::string& message() const { return message_; }
  const std::optional<Position>& position() const { return position_; }

 private:
  std::string message_;
  std::optional<Position> position_;
};

enum class Kind { Null, Bool, Number, String, Array, Object };

// A JSON number as read: a non-negative integer, a negative integer, or anything else (a
// fraction, an exponent, "-0", or an integer too large for 64 bits) as a double.
struct Number {
  std::variant<std::uint64_t, std::int64_t, double> value;
};

// How a value shows up in "invalid type" and "invalid value" messages: "integer `5`",
// "floating point `1.5`".
std::string describe(const Number& number);

// Selects a type in the reader's customisation points (see json_reader.hpp).
template <class T>
struct Tag {};

// One JSON value after the other. Every read starts with the next value; errors are ReadErrors
// made by error(), which places them at the current position when the source has positions.
class Source {
 public:
  Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  virtual ~Source() = default;

  // The kind of the next value, which stays unread. Fails at the end of the input and on a
  // character that starts no value.
  virtual Kind peek() = 0;

  // Typed reads of a scalar. A value of another kind fails with
  // "invalid type: <what was found>, expected <expected>".
  bool read_bool(std::string_view expected = "a boolean");
  Number read_number(std::string_view expected);
  std::string read_string(std::string_view expected = "a string");
  // Consumes a null if one comes next.
  bool read_null_if_present();

  // Arrays, after peek() said Kind::Array: begin_array(), then next_element() before each
  // element (false at the closing bracket), then end_array(), which fails when elements are left.
  virtual void begin_array() = 0;
  virtual bool next_element() = 0;
  virtual void end_array() = 0;
  // Objects, after peek() said Kind::Object: begin_object(), next_key() before each member (its
  // value is the next value; nullopt at the closing brace), end_object(). The key stays valid
  // until the next next_key() on the same object, whatever is read in between.
  virtual void begin_object() = 0;
  virtual std::optional<std::string_view> next_key() = 0;
  virtual void end_object() = 0;

  // Reads past the next value, checking it all the same. A source may take a faster way than
  // skip_by_steps(), with the same outcome: the same end, or the same error at the same place.
  void skip() { skip_value(); }
  // Reads past the next value one step after the other (peek(), next_key(), ...), recursively:
  // the way of every source without a faster one, and what a faster way falls back to in order
  // to report a flaw in the structure exactly.
  void skip_by_steps();
  // The next value as a held value (object members sorted by name; a repeated name keeps the
  // later value).
  nlohmann::json read_value();

  // Where the next value begins, so that it can be read more than once (an untagged alternative
  // is tried on it, then the next one): mark() steps up to the next value (as peek() does), and
  // rewind() returns to it from anywhere inside or after that value.
  struct Mark {
    std::size_t offset = 0;
    std::size_t depth = 0;
    const void* value = nullptr;
  };
  virtual Mark mark() = 0;
  virtual void rewind(const Mark& mark) = 0;
  // The text read since `mark`, when the source reads a text.
  virtual std::optional<std::string_view> text_since(const Mark& mark) const = 0;

  // A ReadError at the current position, for the caller to throw.
  virtual ReadError error(std::string message) const = 0;
  // Consumes the next value and fails with "invalid type: <it>, expected <expected>".
  [[noreturn]] void fail_invalid_type(std::string_view expected);

 protected:
  // Consume a scalar of the kind that peek() reported.
  virtual void take_null() = 0;
  virtual bool take_bool() = 0;
  virtual Number take_number() = 0;
  virtual std::string take_string() = 0;
  // Consumes a string that is not needed (skip_by_steps()).
  virtual void skip_string() { take_string(); }
  // What skip() does: skip_by_steps() unless a source knows a faster way.
  virtual void skip_value() { skip_by_steps(); }
};

// Reads a JSON text. Depth of arrays and objects is limited, strings must be UTF-8, and every
// error carries the line and column where it was found.
class TextSource final : public Source {
 public:
  explicit TextSource(std::string_view text);

  Kind peek() override;
  void begin_array() override;
  bool next_element() override;
  void end_array() override;
  void begin_object() override;
  std::optional<std::string_view> next_key() override;
  void end_object() override;
  Mark mark() override;
  void rewind(const Mark& mark) override;
  std::optional<std::string_view> text_since(const Mark& mark) const override;
  ReadError error(std::string message) const override;

  // After the document's value: fails with "trailing characters" unless only white space is
  // left.
  void finish();

 protected:
  void take_null() override;
  bool take_bool() override;
  Number take_number() override;
  std::string take_string() override;
  void skip_string() override;
  // In one loop without virtual calls; falls back to skip_by_steps() on a flaw in the structure.
  void skip_value() override;

 private:
  // Arrays and objects may nest 128 deep; opening the 129th level fails. The limit keeps every
  // recursive walk (reading, skipping, holding, copying and printing held values) far from the
  // end of the stack.
  static constexpr int kDepthLimit = 128;

  bool skip_in_one_pass();
  bool take_key_and_colon(std::optional<char> c);
  std::optional<std::string_view> plain_string();
  std::string_view scan_string(std::string& decoded);
  bool scan_plain();
  std::optional<char> skip_white_space();
  std::optional<char> peek_char() const;
  ReadError error_at(std::size_t index, std::string message) const;
  ReadError peek_error(std::string message) const;
  void enter();
  void leave();
  bool next_item(char close, const char* comma_or_end, const char* eof);
  void take_colon();
  void take_word(std::string_view rest);
  void take_escape(std::string& out);
  char32_t take_hex4();
  Number take_integer(bool positive, std::size_t start);
  Number take_float(std::size_t start);
  char take_leading_digit();
  void take_digits();

  std::string_view text_;
  std::size_t index_ = 0;
  int remaining_depth_;
  // Per open array or object: whether no element or member has been read yet (chars, not the
  // packed bools, which cost more to read and write than the step they are read in).
  std::vector<char> first_;
  bool colon_pending_ = false;
  std::string scratch_;  // skipped strings with escapes
  // Per open level: the last key that had escapes, decoded. A deque, so that opening a deeper
  // level never moves the key of an outer one.
  std::deque<std::string> decoded_keys_;
};

// Reads a value held in memory. Errors carry no position.
class ValueSource final : public Source {
 public:
  explicit ValueSource(const nlohmann::json& value);

  Kind peek() override;
  void begin_array() override;
  bool next_element() override;
  void end_array() override;
  void begin_object() override;
  std::optional<std::string_view> next_key() override;
  void end_object() override;
  Mark mark() override;
  void rewind(const Mark& mark) override;
  std::optional<std::string_view> text_since(const Mark& mark) const override;
  ReadError error(std::string message) const override;

 protected:
  void take_null() override;
  bool take_bool() override;
  Number take_number() override;
  std::string take_string() override;

 private:
  struct Frame {
    const nlohmann::json* container;
    std::size_t index;
    nlohmann::json::const_iterator member;
  };
  const nlohmann::json& take();

  const nlohmann::json* next_;
  std::vector<Frame> frames_;
};

}  // namespace platform::json
