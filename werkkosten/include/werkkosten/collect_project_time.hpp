#pragma once

#include <werkkosten/collected_time.hpp>

#include <platform/date.hpp>
#include <werkmolch_openproject/filter_set.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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

// A project whose time is collected: its slug, as the user named it, and its id.
struct CollectedProject {
  std::string_view slug;
  std::uint64_t id;
};

// The time entries a run has read, each with the project and page it was first read from. An
// entry read again would have its booked time counted twice, whether a server's pages overlap
// (one that ignores the offset and answers every page alike, say) or a second project's pages
// bring it again.
class SeenTimeEntries {
 public:
  // Notes entry `entry_id` read from `page` of `project`'s entries. One read before ends the
  // collection with the general error value: within one project "Time entry {} on page {}
  // (offset={}) was already collected from page {}: the server's pages overlap"; across two
  // "Time entry {} on page {} of project {} was already collected from page {} of project {}:
  // booked time is counted once".
  void note(std::uint64_t entry_id, std::string_view project, std::uint64_t page);

 private:
  struct FirstRead {
    std::string project;
    std::uint64_t page;
  };
  std::unordered_map<std::uint64_t, FirstRead> first_read_;
};

// Reads every page of the time entries matching `filters`, fetches each entry's work package
// (one request per entry, nothing cached, its costs not read), finds its group title from the
// work package's link for the grouping field among the field's allowed values, applies the
// prefix rules and adds the rest to `collected`. Entries without a work package (booked on a
// meeting or the project) and entries without a group are logged as errors when they carry
// time, running timers always, and the run goes on; a work package that the API user may not see
// ends the collection with the general error value. Every entry is noted in `seen` first, so one
// that the run has read before ends the collection before it is counted again. Throws the
// client's errors and the general error value.
void collect_project_time(const werkmolch_openproject::OpenProjectHandle& handle,
                          const CollectionArguments& arguments,
                          const std::vector<werkmolch_openproject::OpenProjectFilterSet>& filters,
                          CollectedTime& collected, SeenTimeEntries& seen,
                          const CollectedProject& project);

}  // namespace werkkosten
