#pragma once

#include "fake_openproject.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

// How the fake OpenProject reads the query pairs of a collection request.
namespace fakes::openproject_query {

// A decimal number without sign, or nullopt.
std::optional<std::uint64_t> parse_number(std::string_view text);

// The page a collection request asks for ("offset", 1 when absent; 0 counts as 1) and its size
// ("pageSize", else the server's).
struct PageRequest {
  std::uint64_t page = 1;
  std::uint64_t size = 0;
};

// Nullopt when a pair is no number.
std::optional<PageRequest> page_request(const RecordedRequest& request, std::uint64_t size);

// The index range [first, last) of a page within `total` elements.
std::pair<std::uint64_t, std::uint64_t> page_range(const PageRequest& page, std::uint64_t total);

// What the time-entry filters admit; an absent member admits everything.
struct TimeEntryFilter {
  std::optional<std::set<std::uint64_t>> projects;
  std::string from;
  std::string to = "9999-12-31";

  bool admits(const FakeTimeEntry& entry) const;
};

// The filters of the "filters" pair; nullopt when it is no JSON array of filter objects.
std::optional<TimeEntryFilter> time_entry_filter(const RecordedRequest& request);

}  // namespace fakes::openproject_query
