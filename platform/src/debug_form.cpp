/*
 * Builds a tree of values for debug output and prints it either on one line or indented over
 * several lines. A DebugValue is a scalar holding its finished text, or a record, list or pair
 * holding children as name-value pairs; only records print the names, and scalar_or_name_ then
 * holds the record's name. Both printers recurse through children_ and append into one string.
 */
#include <platform/debug_form.hpp>

#include <platform/text.hpp>

#include <fmt/format.h>

namespace platform {

DebugValue::DebugValue(Kind kind, std::string scalar_or_name)
    : kind_(kind), scalar_or_name_(std::move(scalar_or_name)) {}

DebugValue DebugValue::text(std::string_view text) {
  // Text is quoted through quoted(); numbers and booleans are stored unquoted.
  return DebugValue(Kind::Scalar, quoted(text));
}

DebugValue DebugValue::boolean(bool value) {
  return DebugValue(Kind::Scalar, value ? "true" : "false");
}

DebugValue DebugValue::number(std::int64_t value) {
  return DebugValue(Kind::Scalar, fmt::format("{}", value));
}

DebugValue DebugValue::record(std::string name, std::vector<Member> members) {
  DebugValue value(Kind::Record, std::move(name));
  value.children_ = std::move(members);
  return value;
}

// Elements get empty names, so lists and pairs share the same child storage as records.
DebugValue DebugValue::list(std::vector<DebugValue> elements) {
  DebugValue value(Kind::List, "");
  value.children_.reserve(elements.size());
  for (auto& element : elements) {
    value.children_.emplace_back("", std::move(element));
  }
  return value;
}

DebugValue DebugValue::pair(DebugValue first, DebugValue second) {
  DebugValue value(Kind::Pair, "");
  value.children_.emplace_back("", std::move(first));
  value.children_.emplace_back("", std::move(second));
  return value;
}

std::string DebugValue::one_line() const {
  std::string out;
  append_one_line(out);
  return out;
}

std::string DebugValue::multi_line() const {
  std::string out;
  append_multi_line(out, 0);
  return out;
}

void DebugValue::append_one_line(std::string& out) const {
  if (kind_ == Kind::Scalar) {
    out += scalar_or_name_;
    return;
  }
  const bool is_record = kind_ == Kind::Record;
  // A record named Point with x: 1 and y: 2 prints as "Point { x: 1, y: 2 }", a list as "[1, 2]"
  // and a pair as "(1, 2)".
  out += is_record ? scalar_or_name_ + " { " : kind_ == Kind::List ? "[" : "(";
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (i > 0) {
      out += ", ";
    }
    if (is_record) {
      out += children_[i].first + ": ";
    }
    children_[i].second.append_one_line(out);
  }
  out += is_record ? " }" : kind_ == Kind::List ? "]" : ")";
}

void DebugValue::append_multi_line(std::string& out, std::size_t indent) const {
  if (kind_ == Kind::Scalar) {
    out += scalar_or_name_;
    return;
  }
  // An empty list stays "[]" on one line; an empty record still opens and closes on separate
  // lines.
  if (kind_ == Kind::List && children_.empty()) {
    out += "[]";
    return;
  }
  const bool is_record = kind_ == Kind::Record;
  // Each child goes on its own line, indented four spaces beyond the parent and followed by a
  // comma, even the last one; the closing bracket returns to the parent's indent. A list of 1 and
  // 2 at indent 0 gives "[\n    1,\n    2,\n]".
  out += is_record ? scalar_or_name_ + " {\n" : kind_ == Kind::List ? "[\n" : "(\n";
  const std::string inner(indent + 4, ' ');
  for (const auto& [name, child] : children_) {
    out += inner;
    if (is_record) {
      out += name + ": ";
    }
    child.append_multi_line(out, indent + 4);
    out += ",\n";
  }
  out += std::string(indent, ' ');
  out += is_record ? "}" : kind_ == Kind::List ? "]" : ")";
}

}  // namespace platform
