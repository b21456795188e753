#include <werkmolch_openproject/paging.hpp>

#include <platform/error.hpp>

#include <gtest/gtest.h>

#include <limits>

namespace werkmolch_openproject {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

struct PagingCase {
  std::uint64_t requested, total, page_size, offset;
  std::optional<std::uint64_t> next;
};

TEST(NextPageTest, FollowsTheProductOfPageSizeAndAnsweredOffset) {
  const PagingCase cases[] = {
      {1, 45, 20, 1, 2},
      {2, 45, 20, 2, 3},
      {3, 45, 20, 3, std::nullopt},
      {1, 40, 20, 1, 2},
      {2, 40, 20, 2, std::nullopt},
      {1, 0, 20, 1, std::nullopt},  // empty collection
      {1, 0, 0, 1, std::nullopt},   // page size 0 with nothing announced ends quietly
      {1, 20, 20, 1, std::nullopt},
      // The next page comes from the counter, not from the answer's offset.
      {4, 100, 10, 2, 5},
      // An answer ahead of the counter may end the loop early.
      {1, 45, 20, 3, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(next_page(c.requested, c.total, c.page_size, c.offset), c.next)
        << c.requested << " " << c.total << " " << c.page_size << " " << c.offset;
  }
}

TEST(NextPageTest, PageSizeZeroWithElementsAnnouncedIsAnError) {
  try {
    next_page(1, 3, 0, 1);
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(),
              "The server's page size is 0 while more elements are announced (total 3)");
  }
}

TEST(NextPageTest, PagesThatNeverReachTheTotalEndWithAnError) {
  // A server that answers every request with its first page: 45 elements at 20 a page are
  // covered by page 3, so asking for page 4 would be pointless.
  EXPECT_EQ(next_page(1, 45, 20, 1), 2u);
  EXPECT_EQ(next_page(2, 45, 20, 1), 3u);
  try {
    next_page(3, 45, 20, 1);
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(),
              "The server's pages do not reach the announced total of 45 elements after page 3");
  }
  EXPECT_THROW(next_page(kMax, kMax, 2, 1), platform::Error);
}

}  // namespace
}  // namespace werkmolch_openproject
