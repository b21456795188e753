#pragma once

#include <platform/json_reader.hpp>

#include <cstdint>
#include <vector>

namespace werkmolch_openproject {

// The `_embedded` member of a collection page: its elements, each read by the element's rules;
// one bad element fails the whole page.
template <class T>
struct OpenProjectCollectionEmbedded {
  std::vector<T> elements;
};

// One page of an OpenProject collection (projects, work packages, time entries). `offset` is
// the page number the server answered for and `pageSize` the elements per page; reading checks
// none of the numbers against another or against the elements (paging decides with them).
template <class T>
struct OpenProjectCollection {
  std::uint64_t total = 0;
  std::uint64_t pageSize = 0;
  std::uint64_t count = 0;
  std::uint64_t offset = 0;
  OpenProjectCollectionEmbedded<T> _embedded;
};

template <class T>
platform::json::Record<OpenProjectCollectionEmbedded<T>> json_record(
    platform::json::Tag<OpenProjectCollectionEmbedded<T>>) {
  namespace json = platform::json;
  using C = OpenProjectCollectionEmbedded<T>;
  static constexpr auto kFields = json::fields<C>(json::required<&C::elements>("elements"));
  return {"OpenProjectCollectionEmbedded", kFields};
}

template <class T>
platform::json::Record<OpenProjectCollection<T>> json_record(
    platform::json::Tag<OpenProjectCollection<T>>) {
  namespace json = platform::json;
  using C = OpenProjectCollection<T>;
  static constexpr auto kFields =
      json::fields<C>(json::required<&C::total>("total"), json::required<&C::pageSize>("pageSize"),
                      json::required<&C::count>("count"), json::required<&C::offset>("offset"),
                      json::required<&C::_embedded>("_embedded"));
  return {"OpenProjectCollection", kFields};
}

}  // namespace werkmolch_openproject
