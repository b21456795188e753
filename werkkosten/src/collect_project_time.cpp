#include <werkkosten/collect_project_time.hpp>

#include <werkkosten/duration_text.hpp>

#include "log_target.hpp"

#include <platform/error.hpp>
#include <platform/log.hpp>
#include <werkmolch_openproject/custom_field_lookup.hpp>
#include <werkmolch_openproject/handle.hpp>
#include <werkmolch_openproject/paging.hpp>
#include <werkmolch_openproject/work_package_type.hpp>

#include <fmt/format.h>
#include <algorithm>
#include <optional>
#include <unordered_map>

namespace werkkosten {
namespace {

using werkmolch_openproject::Duration;
using werkmolch_openproject::OpenProjectFilter;
using werkmolch_openproject::OpenProjectFilterSet;
using werkmolch_openproject::OpenProjectHandle;
using werkmolch_openproject::OpenProjectTimeEntry;
using werkmolch_openproject::OpenProjectWorkPackageWithoutCosts;

// The work-package type whose form names the grouping field and its allowed values.
using werkmolch_openproject::kWorkPackageTypeHref;

// The grouping field of one project: its member name among a work package's links, and the
// titles of its allowed values by href.
struct Grouping {
  std::string key;
  std::unordered_map<std::string, std::string> titles;
};

Grouping project_grouping(const OpenProjectHandle& handle, const std::string& field_text,
                          std::uint64_t project_id) {
  const auto type = werkmolch_openproject::OpenProjectLink::from_href(kWorkPackageTypeHref);
  const auto field =
      werkmolch_openproject::resolve_custom_field(handle, field_text, type, project_id);
  Grouping grouping{werkmolch_openproject::format_custom_field_key(field), {}};
  LOG_DEBUG(kTarget, "Found custom field key: {}", grouping.key);
  grouping.titles = handle.custom_field_values(type, field, project_id);
  return grouping;
}

// The title of the allowed value that the work package's grouping link points to; none when
// the link is missing, an empty list, without href, or not an allowed value.
std::optional<std::string> group_title(const OpenProjectWorkPackageWithoutCosts& work_package,
                                       const Grouping& grouping) {
  const auto member = work_package._links.extra.value_of(grouping.key);
  if (!member) {
    return std::nullopt;
  }
  const auto* link = member->single_link();
  if (link == nullptr || !link->href) {
    return std::nullopt;
  }
  const auto title = grouping.titles.find(*link->href);
  if (title == grouping.titles.end()) {
    return std::nullopt;
  }
  return title->second;
}

bool has_prefix_in(const std::string& title, const std::vector<std::string>& prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [&](const std::string& prefix) { return title.starts_with(prefix); });
}

bool skipped(const std::string& title, const CollectionArguments& arguments) {
  const auto& only = arguments.only_groups_with_prefix;
  return (!only.empty() && !has_prefix_in(title, only)) ||
         has_prefix_in(title, arguments.exclude_group_prefix);
}

// The href by which OpenProject links a resource that the API user may not see.
constexpr std::string_view kUndisclosedHref = "urn:openproject-org:api:v3:undisclosed";

// The booked duration of an entry, or none for an entry left out (and logged) because it has
// no final hours: a running timer, whose hours OpenProject renders as null until it stops.
std::optional<Duration> booked_duration(const OpenProjectTimeEntry& entry) {
  if (entry.ongoing.value_or(false)) {
    LOG_ERROR(kTarget, "Time entry {} is left out, as its timer still runs!", entry.id);
    return std::nullopt;
  }
  if (!entry.hours) {
    LOG_ERROR(kTarget, "Time entry {} is left out, as it has no hours!", entry.id);
    return std::nullopt;
  }
  return werkmolch_openproject::duration_from_iso8601(*entry.hours);
}

void collect_entry(const OpenProjectHandle& handle, const CollectionArguments& arguments,
                   const Grouping& grouping, const OpenProjectTimeEntry& entry,
                   CollectedTime& collected) {
  const auto booked = booked_duration(entry);
  if (!booked) {
    return;
  }
  const Duration duration = *booked;
  LOG_DEBUG(kTarget, "{} {} {}", entry.id, entry.spentOn, iso8601_text(duration));
  // Time booked on a meeting or on the project itself: newer servers link it as `entity` and
  // leave `workPackage` out, older ones send a workPackage link whose href is null.
  const auto& link = entry._links.workPackage;
  if (!link || !link->href) {
    if (duration != Duration{}) {
      LOG_ERROR(kTarget, "Time entry {} with {}h of time has no work package!", entry.id,
                hours_text(duration));
    }
    return;
  }
  if (*link->href == kUndisclosedHref) {
    throw platform::Error(fmt::format(
        "Time entry {} is booked on a work package that the API user may not see (linked as {})",
        entry.id, kUndisclosedHref));
  }
  const OpenProjectWorkPackageWithoutCosts work_package =
      handle.work_package_without_costs(*link->href);
  LOG_DEBUG(kTarget, "`---> Für {}", work_package.subject);
  auto title = group_title(work_package, grouping);
  if (!title) {
    if (duration != Duration{}) {
      LOG_ERROR(kTarget, "Work package #{} with {}h of time has no group!", work_package.id,
                hours_text(duration));
    }
    return;
  }
  LOG_DEBUG(kTarget, "  `-> {}", *title);
  if (skipped(*title, arguments)) {
    LOG_DEBUG(kTarget, "Skipped!");
    return;
  }
  add_time_entry(collected, duration, std::move(*title));
}

}  // namespace

std::vector<OpenProjectFilterSet> project_filter_sets(std::uint64_t project_id,
                                                      const platform::CalendarDate& from,
                                                      const platform::CalendarDate& to) {
  using werkmolch_openproject::DateOperator;
  using werkmolch_openproject::IdOperator;
  OpenProjectFilterSet project;
  project.project_id = OpenProjectFilter<IdOperator>::from_id(IdOperator::Equal, project_id);
  OpenProjectFilterSet days;
  days.spent_on = OpenProjectFilter<DateOperator>{DateOperator::BetweenDates,
                                                  {from.to_string(), to.to_string()}};
  return {std::move(project), std::move(days)};
}

void SeenTimeEntries::note(std::uint64_t entry_id, std::string_view project, std::uint64_t page) {
  const auto [first, inserted] =
      first_read_.try_emplace(entry_id, FirstRead{std::string(project), page});
  if (inserted) {
    return;
  }
  if (first->second.project == project) {
    throw platform::Error(fmt::format(
        "Time entry {} on page {} (offset={}) was already collected from page {}: the server's "
        "pages overlap",
        entry_id, page, page, first->second.page));
  }
  throw platform::Error(fmt::format(
      "Time entry {} on page {} of project {} was already collected from page {} of project {}: "
      "booked time is counted once",
      entry_id, page, project, first->second.page, first->second.project));
}

void collect_project_time(const OpenProjectHandle& handle, const CollectionArguments& arguments,
                          const std::vector<OpenProjectFilterSet>& filters,
                          CollectedTime& collected, SeenTimeEntries& seen,
                          const CollectedProject& project) {
  const Grouping grouping = project_grouping(handle, arguments.group_by_custom_field, project.id);
  werkmolch_openproject::walk_pages(
      [&](std::uint64_t page) { return handle.time_entries(page, filters); },
      [&](const auto& answer, std::uint64_t page) {
        for (const auto& entry : answer._embedded.elements) {
          seen.note(entry.id, project.slug, page);
          collect_entry(handle, arguments, grouping, entry, collected);
        }
      });
}

}  // namespace werkkosten
