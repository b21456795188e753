#include <werkmolch_openproject/filter_set.hpp>

#include <nlohmann/json.hpp>

namespace werkmolch_openproject {
namespace {

// Members keep the order in which they are added.
using Json = nlohmann::ordered_json;

template <class Op>
Json filter_json(const std::optional<OpenProjectFilter<Op>>& filter) {
  if (!filter) {
    return nullptr;
  }
  return Json{{"operator", std::string(operator_text(filter->op))}, {"values", filter->values}};
}

// The present filters in declaration order, then every custom-field filter (null when it has
// none) in the map's order.
Json filter_set_json(const OpenProjectFilterSet& set) {
  Json object = Json::object();
  const auto add_if_present = [&](std::string_view name, const auto& filter) {
    if (filter) {
      object[std::string(name)] = filter_json(filter);
    }
  };
  add_if_present("entity_type", set.entity_type);
  add_if_present("entity_id", set.entity_id);
  add_if_present("activity_id", set.activity_id);
  add_if_present("spent_on", set.spent_on);
  add_if_present("project_id", set.project_id);
  add_if_present("category_id", set.category_id);
  add_if_present("assigned_to_id", set.assigned_to_id);
  add_if_present("overridden_costs", set.overridden_costs);
  add_if_present("updated_on", set.updated_on);
  add_if_present("start_date", set.start_date);
  add_if_present("author_id", set.author_id);
  add_if_present("user_id", set.user_id);
  add_if_present("budget_id", set.budget_id);
  add_if_present("created_on", set.created_on);
  add_if_present("due_date", set.due_date);
  add_if_present("logged_by_id", set.logged_by_id);
  add_if_present("priority_id", set.priority_id);
  add_if_present("status_id", set.status_id);
  add_if_present("subject", set.subject);
  add_if_present("type_id", set.type_id);
  add_if_present("responsible_id", set.responsible_id);
  add_if_present("version_id", set.version_id);
  for (const auto& [name, filter] : set.custom_field_filters) {
    object[name] = filter_json(filter);
  }
  return object;
}

std::string compact(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

void serialize_filter_set(std::string& out, const OpenProjectFilterSet& set) {
  out += compact(filter_set_json(set));
}

std::string serialize_filter_sets(std::span<const OpenProjectFilterSet> sets) {
  Json array = Json::array();
  for (const auto& set : sets) {
    array.push_back(filter_set_json(set));
  }
  return compact(array);
}

}  // namespace werkmolch_openproject
