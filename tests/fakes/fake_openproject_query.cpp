/*
 * Reads the paging and time-entry filter pairs of a fake OpenProject collection request.
 * page_request and page_range turn "offset" and "pageSize" into an index range over the
 * collection. time_entry_filter folds the JSON "filters" pair into one TimeEntryFilter, whose
 * admits() then tests each entry.
 */
#include "fake_openproject_query.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

namespace fakes::openproject_query {

std::optional<std::uint64_t> parse_number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects empty text, any character from_chars leaves unconsumed (a sign, trailing text), and
  // values beyond 64 bits.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

std::optional<PageRequest> page_request(const RecordedRequest& request, std::uint64_t size) {
  PageRequest result{1, size};
  if (const auto offset = request.query_value("offset")) {
    const auto page = parse_number(*offset);
    if (!page) {
      return std::nullopt;
    }
    // An offset of 0 is read as page 1, so page_range never subtracts below zero.
    result.page = std::max<std::uint64_t>(*page, 1);
  }
  if (const auto page_size = request.query_value("pageSize")) {
    const auto parsed = parse_number(*page_size);
    if (!parsed) {
      return std::nullopt;
    }
    result.size = *parsed;
  }
  return result;
}

// Both ends are clamped to `total`. For page 3 of size 10 over 25 elements, before is 2, first is
// 20 and the range is [20, 25). A page whose start would overflow 64 bits yields the empty range
// [total, total).
std::pair<std::uint64_t, std::uint64_t> page_range(const PageRequest& page, std::uint64_t total) {
  const std::uint64_t before = page.page - 1;
  if (page.size != 0 && before > std::numeric_limits<std::uint64_t>::max() / page.size) {
    return {total, total};
  }
  const std::uint64_t first = std::min(before * page.size, total);
  return {first, first + std::min(page.size, total - first)};
}

namespace {

// A project filter replaces any earlier one and skips ids that are no number, so a filter with
// none admits nothing. An empty second "<>d" value keeps the current upper bound. Other names and
// operators are ignored. A value that is no string throws, which time_entry_filter reports as
// nullopt.
void add_filter(TimeEntryFilter& filter, const std::string& name, const nlohmann::json& spec) {
  const std::string op = spec.value("operator", "");
  const nlohmann::json values = spec.value("values", nlohmann::json::array());
  if ((name == "project_id" || name == "project") && op == "=") {
    std::set<std::uint64_t> ids;
    for (const auto& value : values) {
      if (const auto id = parse_number(value.get<std::string>())) {
        ids.insert(*id);
      }
    }
    filter.projects = std::move(ids);
  } else if (name == "spent_on" && op == "<>d" && values.size() == 2) {
    filter.from = values[0].get<std::string>();
    filter.to = values[1].get<std::string>().empty() ? filter.to : values[1].get<std::string>();
  } else if (name == "spent_on" && op == "=d" && values.size() == 1) {
    filter.from = filter.to = values[0].get<std::string>();
  }
}

}  // namespace

// Dates compare as strings, which orders "YYYY-MM-DD" dates by time; the empty default `from`
// admits every date.
bool TimeEntryFilter::admits(const FakeTimeEntry& entry) const {
  return (!projects || projects->contains(entry.project_id)) && entry.spent_on >= from &&
         entry.spent_on <= to;
}

std::optional<TimeEntryFilter> time_entry_filter(const RecordedRequest& request) {
  TimeEntryFilter filter;
  const auto text = request.query_value("filters");
  if (!text) {
    return filter;
  }
  try {
    for (const auto& set : nlohmann::json::parse(*text)) {
      for (const auto& [name, spec] : set.items()) {
        add_filter(filter, name, spec);
      }
    }
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  return filter;
}

}  // namespace fakes::openproject_query
