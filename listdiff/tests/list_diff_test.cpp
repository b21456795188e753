// list_diff on a small item type of its own, so the ordering rules are seen apart from the
// depot's text rules (bauhof tests those with the real item types).
#include <listdiff/list_diff.hpp>
#include <listdiff/shared_key.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using listdiff::list_diff;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// key "k", active unless the value starts with "-".
struct Item {
  std::string key_text;
  std::string value;

  std::string key() const { return key_text; }
  friend bool operator==(const Item&, const Item&) = default;
};
bool item_is_active(const Item& item) {
  return !item.value.starts_with('-');
}
platform::DebugValue debug_value(const Item& item) {
  return platform::DebugValue::record("Item", {{"value", platform::DebugValue::text(item.value)}});
}

TEST(ListDiffTest, EmptyListsGiveEmptyOutput) {
  const auto diff = list_diff<Item>({}, {});
  EXPECT_THAT(diff.additions, IsEmpty());
  EXPECT_THAT(diff.changes, IsEmpty());
  EXPECT_THAT(diff.deletions, IsEmpty());
  EXPECT_EQ(debug_value(diff).multi_line(),
            "ListDiffOutput {\n    additions: [],\n    changes: [],\n    deletions: [],\n}");
}

TEST(ListDiffTest, AdditionsAndChangesFollowTheNewListDeletionsTheOldList) {
  const std::vector<Item> old_list{{"d1", "x"}, {"c", "old"}, {"same", "s"}, {"d2", "y"}};
  const std::vector<Item> new_list{{"a2", "n"}, {"same", "s"}, {"c", "new"}, {"a1", "m"}};
  const auto diff = list_diff(old_list, new_list);
  EXPECT_THAT(diff.additions, ElementsAre(Item{"a2", "n"}, Item{"a1", "m"}));
  EXPECT_THAT(diff.changes, ElementsAre(Pair(Item{"c", "old"}, Item{"c", "new"})));
  EXPECT_THAT(diff.deletions, ElementsAre(Item{"d1", "x"}, Item{"d2", "y"}));
}

TEST(ListDiffTest, InactiveItemsAreNeitherAddedNorDeleted) {
  const auto diff = list_diff<Item>({{"gone", "-old"}}, {{"new", "-new"}});
  EXPECT_THAT(diff.additions, IsEmpty());
  EXPECT_THAT(diff.deletions, IsEmpty());
}

TEST(ListDiffTest, InactiveNewItemKeepsItsKeyFromDeletionAndCanBeAChange) {
  const auto diff = list_diff<Item>({{"k", "on"}}, {{"k", "-off"}});
  EXPECT_THAT(diff.changes, ElementsAre(Pair(Item{"k", "on"}, Item{"k", "-off"})));
  EXPECT_THAT(diff.deletions, IsEmpty());
}

TEST(ListDiffTest, RepeatedKeys) {
  // Old: only the last item of a key is compared; none of them is deleted.
  auto diff = list_diff<Item>({{"k", "A"}, {"k", "B"}}, {{"k", "A"}});
  EXPECT_THAT(diff.changes, ElementsAre(Pair(Item{"k", "B"}, Item{"k", "A"})));
  EXPECT_THAT(diff.deletions, IsEmpty());
  // New: each item counts by itself.
  diff = list_diff<Item>({{"k", "A"}}, {{"k", "B"}, {"k", "C"}, {"n", "X"}, {"n", "X"}});
  EXPECT_THAT(diff.changes, ElementsAre(Pair(Item{"k", "A"}, Item{"k", "B"}),
                                        Pair(Item{"k", "A"}, Item{"k", "C"})));
  EXPECT_THAT(diff.additions, ElementsAre(Item{"n", "X"}, Item{"n", "X"}));
}

TEST(FirstSharedKeyTest, FindsTheFirstRepeatActiveOrNot) {
  using Positions = std::optional<std::pair<std::size_t, std::size_t>>;
  struct Case {
    const char* name;
    std::vector<Item> list;
    Positions expected;
  };
  const Case cases[] = {
      {"empty", {}, std::nullopt},
      {"distinct keys", {{"a", "1"}, {"b", "1"}, {"c", "1"}}, std::nullopt},
      {"equal items", {{"a", "1"}, {"a", "1"}}, Positions{{0, 1}}},
      {"apart", {{"a", "1"}, {"b", "1"}, {"c", "1"}, {"b", "2"}}, Positions{{1, 3}}},
      {"inactive count too", {{"a", "-1"}, {"b", "1"}, {"a", "2"}}, Positions{{0, 2}}},
      {"empty key", {{"", "1"}, {"x", "1"}, {"", "2"}}, Positions{{0, 2}}},
      // The first repeat in list order, paired with the first item of its key.
      {"several", {{"a", "1"}, {"b", "1"}, {"b", "2"}, {"a", "2"}, {"b", "3"}}, Positions{{1, 2}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(listdiff::first_shared_key(c.list), c.expected) << c.name;
  }
}

}  // namespace
