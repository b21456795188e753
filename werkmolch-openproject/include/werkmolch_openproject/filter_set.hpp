#pragma once

#include <werkmolch_openproject/filter_operator.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace werkmolch_openproject {

// One filter of a filter set: an operator and its values as texts. Written as
// {"operator":"<text>","values":[...]}. (`op` because `operator` is a C++ keyword.)
template <class Op>
struct OpenProjectFilter {
  Op op{};
  std::vector<std::string> values;

  // The operator with the single value `id` in decimal.
  static OpenProjectFilter from_id(Op op, std::uint64_t id) {
    return OpenProjectFilter{op, {std::to_string(id)}};
  }

  friend bool operator==(const OpenProjectFilter&, const OpenProjectFilter&) = default;
};

// One object of the "filters" array that restricts an OpenProject collection. Only present
// members are written, in declaration order, then the custom-field filters (member names such as
// customField12; an entry without a filter is written as null) in the map's order, which is no
// particular order. A default-constructed set has nothing present.
struct OpenProjectFilterSet {
  std::optional<OpenProjectFilter<IdOperator>> entity_type;
  std::optional<OpenProjectFilter<IdOperator>> entity_id;
  std::optional<OpenProjectFilter<IdOperator>> activity_id;
  std::optional<OpenProjectFilter<DateOperator>> spent_on;
  std::optional<OpenProjectFilter<IdOperator>> project_id;
  std::optional<OpenProjectFilter<IdOperator>> category_id;
  std::optional<OpenProjectFilter<IdOperator>> assigned_to_id;
  std::optional<OpenProjectFilter<NumberOperator>> overridden_costs;
  std::optional<OpenProjectFilter<DateOperator>> updated_on;
  std::optional<OpenProjectFilter<DateOperator>> start_date;
  std::optional<OpenProjectFilter<IdOperator>> author_id;
  std::optional<OpenProjectFilter<IdOperator>> user_id;
  std::optional<OpenProjectFilter<IdOperator>> budget_id;
  std::optional<OpenProjectFilter<DateOperator>> created_on;
  std::optional<OpenProjectFilter<DateOperator>> due_date;
  std::optional<OpenProjectFilter<IdOperator>> logged_by_id;
  std::optional<OpenProjectFilter<IdOperator>> priority_id;
  std::optional<OpenProjectFilter<StatusOperator>> status_id;
  std::optional<OpenProjectFilter<TextOperator>> subject;
  std::optional<OpenProjectFilter<IdOperator>> type_id;
  std::optional<OpenProjectFilter<IdOperator>> responsible_id;
  std::optional<OpenProjectFilter<IdOperator>> version_id;
  std::unordered_map<std::string, std::optional<OpenProjectFilter<GenericOperator>>>
      custom_field_filters;
};

// The sets as one compact JSON array: "[", the sets' objects separated by ",", "]".
std::string serialize_filter_sets(std::span<const OpenProjectFilterSet> sets);

// One set as a compact JSON object, appended to `out`.
void serialize_filter_set(std::string& out, const OpenProjectFilterSet& set);

}  // namespace werkmolch_openproject
