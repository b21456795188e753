#include <werkmolch_openproject/url_parameters.hpp>

#include <platform/log.hpp>

namespace werkmolch_openproject {
namespace {

constexpr const char* kLogTarget = "werkmolch_openproject::url_parameters";

}  // namespace

UrlParameters UrlParameters::with_filters(std::span<const OpenProjectFilterSet> sets) const {
  UrlParameters result = *this;
  result.filters = serialize_filter_sets(sets);
  return result;
}

void UrlParameters::apply(platform::Url& url) const {
  if (offset) {
    url = url.with_query_pair("offset", std::to_string(*offset));
  }
  if (filters) {
    LOG_TRACE(kLogTarget, "Appling filter {} to url {}", *filters, url.display_text());
    url = url.with_query_pair("filters", *filters);
  }
}

}  // namespace werkmolch_openproject
