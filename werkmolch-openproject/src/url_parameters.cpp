#include <werkmolch_openproject/url_parameters.hpp>

#include <platform/form_urlencoded.hpp>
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

void UrlParameters::apply(std::string& url) const {
  if (offset) {
    platform::append_query_pair(url, "offset", std::to_string(*offset));
  }
  if (filters) {
    LOG_TRACE(kLogTarget, "Appling filter {} to url {}", *filters, url);
    platform::append_query_pair(url, "filters", *filters);
  }
}

void UrlParameters::apply(platform::Url& url) const {
  if (!offset && !filters) {
    return;
  }
  std::string text = url.text();
  apply(text);
  // The appended pairs are already encoded, so the text parses back unchanged.
  url = platform::Url::parse(text);
}

}  // namespace werkmolch_openproject
