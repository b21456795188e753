#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A value in the shape that its debug forms show: a record with named members, a list, a pair,
// a text, a boolean or a number. Types that are printed for the user or the log build one of
// these once and get both forms from it:
//
//   one line:    Taetigkeit { text: "007: Mähen", is_active: true }   [a, b]   (a, b)
//   multi-line:  Taetigkeit {
//                    text: "007: Mähen",
//                    is_active: true,
//                }
//
// In the multi-line form every member, element or pair half stands on a line of its own,
// indented by four blanks per level and followed by a comma; an empty list stays "[]". Texts
// are quoted and escaped as platform::quoted writes them.
class DebugValue {
 public:
  using Member = std::pair<std::string, DebugValue>;

  static DebugValue text(std::string_view text);
  static DebugValue boolean(bool value);
  static DebugValue number(std::int64_t value);
  static DebugValue record(std::string name, std::vector<Member> members);
  static DebugValue list(std::vector<DebugValue> elements);
  static DebugValue pair(DebugValue first, DebugValue second);

  std::string one_line() const;
  std::string multi_line() const;

 private:
  enum class Kind { Scalar, Record, List, Pair };

  DebugValue(Kind kind, std::string scalar_or_name);
  void append_one_line(std::string& out) const;
  void append_multi_line(std::string& out, std::size_t indent) const;

  Kind kind_;
  std::string scalar_or_name_;    // the written scalar, or the record's name
  std::vector<Member> children_;  // members; the names are empty for list elements and pairs
};

// A list of values in its debug form, each element made by `debug_value(element)`.
template <class T>
DebugValue debug_list(const std::vector<T>& elements) {
  std::vector<DebugValue> values;
  values.reserve(elements.size());
  for (const auto& element : elements) {
    values.push_back(debug_value(element));
  }
  return DebugValue::list(std::move(values));
}

}  // namespace platform
