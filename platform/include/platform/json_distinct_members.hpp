#pragma once

#include <platform/json_source.hpp>
#include <platform/json_value_text.hpp>

#include <utility>

namespace platform::json {

// A JSON value kept as its text (a ValueText) in which no object names a member twice, at any
// depth: for a text a user wrote and the program sends on. Kept or held, such a value would
// keep only the later of the two members without a word, so reading refuses it instead, with
// "duplicate field `<name>`" at its second key, as a record refuses a field given twice. Two
// names are the same when they read as the same text ("a" and "\u0061").
class DistinctMembersText {
 public:
  const ValueText& value() const { return value_; }

 private:
  friend DistinctMembersText read_json(Tag<DistinctMembersText>, Source& source);
  explicit DistinctMembersText(ValueText value) : value_(std::move(value)) {}

  ValueText value_;
};

DistinctMembersText read_json(Tag<DistinctMembersText>, Source& source);

}  // namespace platform::json
