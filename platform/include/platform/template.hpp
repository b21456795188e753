#pragma once

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <platform/error.hpp>

namespace platform {

// A text that a template writes as it stands, with {{&name}}, for a value whose reader takes it
// literally (a file name that another program looks up), so that an entity would change it. The
// caller vouches that the text holds nothing that breaks the document where it stands.
struct VerbatimText {
  std::string text;

  bool operator==(const VerbatimText&) const = default;
};

// A value in the context of a template: null, a text, a flag, a list or a map of named members.
// Numbers, dates and decimals are deliberately absent: the caller writes them as text first, so
// what a document shows never depends on the engine's own number formatting. In sections and
// inverted sections, null, false, the empty text and the empty list count as false.
class TemplateValue {
 public:
  using List = std::vector<TemplateValue>;
  using Map = std::map<std::string, TemplateValue, std::less<>>;
  using Variant = std::variant<std::monostate, std::string, bool, List, Map, VerbatimText>;

  TemplateValue() = default;  // null
  TemplateValue(std::nullptr_t) {}
  TemplateValue(std::string text) : value_(std::move(text)) {}
  TemplateValue(std::string_view text) : value_(std::string(text)) {}
  // A string literal is a text (without this overload it would become a flag).
  TemplateValue(const char* text) : value_(std::string(text)) {}
  // Only a real bool: an integer or pointer must not turn into a flag silently.
  template <std::same_as<bool> Flag>
  TemplateValue(Flag flag) : value_(flag) {}
  // An absent optional text is null.
  TemplateValue(std::optional<std::string> text) {
    if (text) {
      value_ = std::move(*text);
    }
  }
  TemplateValue(VerbatimText text) : value_(std::move(text)) {}
  TemplateValue(List items) : value_(std::move(items)) {}
  TemplateValue(Map members) : value_(std::move(members)) {}

  const Variant& value() const { return value_; }
  bool is_null() const { return std::holds_alternative<std::monostate>(value_); }

  bool operator==(const TemplateValue& other) const = default;

 private:
  Variant value_;
};

// A template that cannot be rendered: it is malformed (a section that is never closed, a tag
// without its closing braces, ...), uses a tag that would bypass escaping, or the engine failed.
// The text is fixed; the cause says what went wrong and where.
class TemplateError : public ComponentError {
 public:
  explicit TemplateError(std::string detail) : detail_(std::move(detail)) {}

  std::string text() const override { return "failed rendering template"; }
  std::vector<std::string> causes() const override { return {detail_}; }
  const std::string& detail() const { return detail_; }

 private:
  std::string detail_;
};

// Renders a Mustache template with `context` as its root. Every {{name}} is written escaped
// (see escape_template_text). Unescaped output is refused, because every value a document shows
// must pass the escaping, with one exception: {{&name}} outside every section, where `name` is a
// VerbatimText member of `context`. {{{name}}}, partials and changed delimiters are refused.
// Throws TemplateError.
std::string render_template(std::string_view template_text, const TemplateValue::Map& context);

// The escaping of every rendered value: & < > " ' / become &amp; &lt; &gt; &quot; &#x27; &#x2F;;
// all other bytes are kept.
std::string escape_template_text(std::string_view text);

}  // namespace platform
