#pragma once

#include <werkkosten/collected_time.hpp>

#include <platform/date.hpp>
#include <werkmolch_openproject/filter_set.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace werkmolch_openproject {
class OpenProjectHandle;
}

namespace werkkosten {

// What the collection reads of fetch-work-costs' arguments: the grouping custom field (a key
// such as customField7, or the field's name) and the prefix rules on group titles (exact bytes;
// an empty prefix matches every title).
struct CollectionArguments {
  std::string group_by_custom_field;
  std::vector<std::string> only_groups_with_prefix;
  std::vector<std::string> exclude_group_prefix;
};

// The two filter sets of one project's time entries: the project id with "=", then the days
// from `from` to `to` (both included) with "<>d".
std::vector<werkmolch_openproject::OpenProjectFilterSet> project_filter_sets(
    std::uint64_t project_id, const platform::CalendarDate& from, const platform::CalendarDate& to);

// Reads every page of the time entries matching `filters`, fetches each entry's work package
// (one request per entry, nothing cached), finds its group title from the work package's link
// for the grouping field among the field's allowed values, applies the prefix rules and adds
// the rest to `collected`. Entries without a work package are passed over silently; entries
// without a group are logged as errors when they carry time, and the run goes on. A time entry
// id met a second time within the project (pages that overlap) ends the collection with the
// general error value before that entry is counted again. Throws the client's errors and the
// general error value.
void collect_project_time(const werkmolch_openproject::OpenProjectHandle& handle,
                          const CollectionArguments& arguments,
                          const std::vector<werkmolch_openproject::OpenProjectFilterSet>& filters,
                          CollectedTime& collected, std::uint64_t project_id);

}  // namespace werkkosten
