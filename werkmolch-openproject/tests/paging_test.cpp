#include <werkmolch_openproject/paging.hpp>

#include <platform/error.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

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

// A server of `total` numbers at `page_size` a page whose answers name the page asked for (or,
// with `stuck`, always the first).
struct FakePages {
  std::uint64_t total = 0;
  std::uint64_t page_size = 0;
  bool stuck = false;
  std::vector<std::string> log{};

  OpenProjectCollection<std::uint64_t> operator()(std::uint64_t page) {
    log.push_back("fetch " + std::to_string(page));
    OpenProjectCollection<std::uint64_t> answer;
    answer.total = total;
    answer.pageSize = page_size;
    answer.offset = stuck ? 1 : page;
    const std::uint64_t first = (answer.offset - 1) * page_size;
    for (std::uint64_t n = first; n < total && n < first + page_size; ++n) {
      answer._embedded.elements.push_back(n);
    }
    answer.count = answer._embedded.elements.size();
    return answer;
  }
};

TEST(WalkPagesTest, VisitsEveryPageInTurnWithTheHookBetweenThem) {
  FakePages pages{.total = 45, .page_size = 20};
  std::vector<std::uint64_t> seen;
  walk_pages(
      [&](std::uint64_t page) { return pages(page); },
      [&](auto& answer, std::uint64_t page) {
        pages.log.push_back("visit " + std::to_string(page));
        for (auto n : answer._embedded.elements) {
          seen.push_back(n);
        }
      },
      [&](std::uint64_t next, const auto& answer) {
        pages.log.push_back("next " + std::to_string(next) + " of " + std::to_string(answer.total));
      });
  EXPECT_EQ(pages.log, (std::vector<std::string>{"fetch 1", "visit 1", "next 2 of 45", "fetch 2",
                                                 "visit 2", "next 3 of 45", "fetch 3", "visit 3"}));
  EXPECT_EQ(seen.size(), 45u);
  EXPECT_EQ(seen.back(), 44u);
}

TEST(WalkPagesTest, VisitReturningFalseEndsTheWalk) {
  FakePages pages{.total = 100, .page_size = 10};
  std::uint64_t visits = 0;
  walk_pages([&](std::uint64_t page) { return pages(page); },
             [&](const auto&, std::uint64_t page) {
               ++visits;
               return page < 2;
             });
  EXPECT_EQ(visits, 2u);
  EXPECT_EQ(pages.log, (std::vector<std::string>{"fetch 1", "fetch 2"}));
}

TEST(WalkPagesTest, GuardEndsAWalkOverPagesThatNeverReachTheTotal) {
  FakePages pages{.total = 45, .page_size = 20, .stuck = true};
  std::uint64_t hooks = 0;
  try {
    walk_pages([&](std::uint64_t page) { return pages(page); }, [](const auto&, std::uint64_t) {},
               [&](std::uint64_t, const auto&) { ++hooks; });
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(),
              "The server's pages do not reach the announced total of 45 elements after page 3");
  }
  EXPECT_EQ(hooks, 2u);  // not after the page that the guard ends the walk on
  EXPECT_EQ(pages.log.size(), 3u);
}

}  // namespace
}  // namespace werkmolch_openproject
