#pragma once

#include <werkmolch_openproject/filter_set.hpp>

#include <platform/url.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace werkmolch_openproject {

// The query pairs an OpenProject collection request carries: "offset", the page number (1 is
// the first page), and "filters", normally a JSON array of filter sets. The filters text is
// sent as it is, never examined: what a user passes is the server's to judge.
struct UrlParameters {
  std::optional<std::uint64_t> offset;
  std::optional<std::string> filters;

  // These parameters with `filters` set to the sets' JSON text (an earlier text is replaced).
  UrlParameters with_filters(std::span<const OpenProjectFilterSet> sets) const;

  // Appends "offset" and then "filters" (form-urlencoded) to the URL's query, after any query it
  // already has; absent members add nothing. Logs the filters at trace level first.
  void apply(platform::Url& url) const;
};

}  // namespace werkmolch_openproject
