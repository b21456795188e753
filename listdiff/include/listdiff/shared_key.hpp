#pragma once

#include <listdiff/list_diff.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace listdiff {

// Where a list first gives one key to two items, active or not: the positions of the earlier
// item and of the first later one with its key; none when every key stands once. list_diff
// compares every new item of a key with the same old item, so a new list that repeats a key asks
// for two values at once, and a synchronisation applying it would flip between them run after
// run; the synchronisations refuse such a list before they compare.
template <ListDiffItem T>
std::optional<std::pair<std::size_t, std::size_t>> first_shared_key(const std::vector<T>& list) {
  std::unordered_map<std::string, std::size_t> first_position;
  first_position.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto [found, inserted] = first_position.try_emplace(std::string(list[i].key()), i);
    if (!inserted) {
      return std::pair{found->second, i};
    }
  }
  return std::nullopt;
}

}  // namespace listdiff
