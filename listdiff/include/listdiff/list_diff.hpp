#pragma once

#include <platform/debug_form.hpp>

#include <concepts>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace listdiff {

// What an item type needs for list_diff: an identity key derived from the item (its own text,
// not a view into the item), whether the item is active (`item_is_active`, found by
// argument-dependent lookup), equality and copies.
template <class T>
concept ListDiffItem = std::copyable<T> && std::equality_comparable<T> && requires(const T& item) {
  { item.key() } -> std::convertible_to<std::string>;
  { item_is_active(item) } -> std::convertible_to<bool>;
};

// The difference of an old list (what a system holds) and a new list (what it should hold):
// active new items whose key the old list lacks, items whose key both lists have but whose
// values differ (old item first), and active old items whose key the new list lacks. Additions
// and changes come in the order of the new list, deletions in the order of the old list.
template <ListDiffItem T>
struct ListDiffOutput {
  std::vector<T> additions;
  std::vector<std::pair<T, T>> changes;
  std::vector<T> deletions;

  friend bool operator==(const ListDiffOutput&, const ListDiffOutput&) = default;
};

// Compares the lists by key in time linear in their lengths (one hash map from key to the last
// old position of that key, one hash set of the new keys; each key is computed once per pass).
// Several old items of one key: a new item of that key is compared with the last of them, and
// none of them is deleted. A key that only inactive new items carry still keeps its old items
// from being deleted. The lists are not changed; the output holds copies.
template <ListDiffItem T>
ListDiffOutput<T> list_diff(const std::vector<T>& old_list, const std::vector<T>& new_list) {
  std::unordered_map<std::string, std::size_t> old_position;
  old_position.reserve(old_list.size());
  for (std::size_t i = 0; i < old_list.size(); ++i) {
    old_position.insert_or_assign(std::string(old_list[i].key()), i);
  }

  ListDiffOutput<T> output;
  std::unordered_set<std::string> new_keys;
  new_keys.reserve(new_list.size());
  for (const T& item : new_list) {
    std::string key = item.key();
    const auto found = old_position.find(key);
    new_keys.insert(std::move(key));
    if (found != old_position.end()) {
      const T& old_item = old_list[found->second];
      if (!(old_item == item)) {
        output.changes.emplace_back(old_item, item);
      }
    } else if (item_is_active(item)) {
      output.additions.push_back(item);
    }
  }

  for (const T& item : old_list) {
    if (item_is_active(item) && !new_keys.contains(item.key())) {
      output.deletions.push_back(item);
    }
  }
  return output;
}

// The debug form: a record "ListDiffOutput" with its three members; each item by its own
// `debug_value`, each change as a pair.
template <ListDiffItem T>
platform::DebugValue debug_value(const ListDiffOutput<T>& output) {
  std::vector<platform::DebugValue> changes;
  changes.reserve(output.changes.size());
  for (const auto& [old_item, new_item] : output.changes) {
    changes.push_back(platform::DebugValue::pair(debug_value(old_item), debug_value(new_item)));
  }
  return platform::DebugValue::record("ListDiffOutput",
                                      {{"additions", platform::debug_list(output.additions)},
                                       {"changes", platform::DebugValue::list(std::move(changes))},
                                       {"deletions", platform::debug_list(output.deletions)}});
}

}  // namespace listdiff
