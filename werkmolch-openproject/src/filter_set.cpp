#include <werkmolch_openproject/filter_set.hpp>

#include "json_values.hpp"

namespace werkmolch_openproject {
namespace {

// Writes the object's members one by one, a comma before all but the first.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
  ~ObjectWriter() { out_ += '}'; }
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;

  template <class Op>
  void member(std::string_view name, const std::optional<OpenProjectFilter<Op>>& filter) {
    if (!first_) {
      out_ += ',';
    }
    first_ = false;
    detail::append_json_string(out_, name);
    out_ += ':';
    if (!filter) {
      out_ += "null";
      return;
    }
    out_ += "{\"operator\":";
    detail::append_json_string(out_, operator_text(filter->op));
    out_ += ",\"values\":[";
    for (std::size_t i = 0; i < filter->values.size(); ++i) {
      if (i > 0) {
        out_ += ',';
      }
      detail::append_json_string(out_, filter->values[i]);
    }
    out_ += "]}";
  }

  template <class Op>
  void member_if_present(std::string_view name,
                         const std::optional<OpenProjectFilter<Op>>& filter) {
    if (filter) {
      member(name, filter);
    }
  }

 private:
  std::string& out_;
  bool first_ = true;
};

void serialize_custom_field_filters(ObjectWriter& object, const OpenProjectFilterSet& set) {
  for (const auto& [name, filter] : set.custom_field_filters) {
    object.member(name, filter);
  }
}

}  // namespace

void serialize_filter_set(std::string& out, const OpenProjectFilterSet& set) {
  ObjectWriter object(out);
  object.member_if_present("entity_type", set.entity_type);
  object.member_if_present("entity_id", set.entity_id);
  object.member_if_present("activity_id", set.activity_id);
  object.member_if_present("spent_on", set.spent_on);
  object.member_if_present("project_id", set.project_id);
  object.member_if_present("category_id", set.category_id);
  object.member_if_present("assigned_to_id", set.assigned_to_id);
  object.member_if_present("overridden_costs", set.overridden_costs);
  object.member_if_present("updated_on", set.updated_on);
  object.member_if_present("start_date", set.start_date);
  object.member_if_present("author_id", set.author_id);
  object.member_if_present("user_id", set.user_id);
  object.member_if_present("budget_id", set.budget_id);
  object.member_if_present("created_on", set.created_on);
  object.member_if_present("due_date", set.due_date);
  object.member_if_present("logged_by_id", set.logged_by_id);
  object.member_if_present("priority_id", set.priority_id);
  object.member_if_present("status_id", set.status_id);
  object.member_if_present("subject", set.subject);
  object.member_if_present("type_id", set.type_id);
  object.member_if_present("responsible_id", set.responsible_id);
  object.member_if_present("version_id", set.version_id);
  serialize_custom_field_filters(object, set);
}

std::string serialize_filter_sets(std::span<const OpenProjectFilterSet> sets) {
  std::string out = "[";
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (i > 0) {
      out += ',';
    }
    serialize_filter_set(out, sets[i]);
  }
  out += ']';
  return out;
}

}  // namespace werkmolch_openproject
