#pragma once

#include <werkmolch_openproject/collection.hpp>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

namespace werkmolch_openproject {

// The one paging rule of every loop over an OpenProject collection. Pages are asked for by a
// local counter that starts at 1 and is sent as the query pair "offset" (a page number); no page
// size is sent, so the server's applies. After a page has been handled another one follows when
// the answer's pageSize times its offset (unsigned 64-bit, wrapping) is below its total; the
// next request asks for the counter plus one, whatever offset the answer named.
//
// The rule alone trusts the server to make progress. Two kinds of answer would keep a loop
// asking for ever, so the guard ends it with the general error value (platform::Error) instead:
//  - a pageSize of 0 while elements are announced: "The server's page size is 0 while more
//    elements are announced (total {})";
//  - pages that never reach the total, because the answer's offset lags behind the pages asked
//    for (a server that answers every request with its first page, say): once the counter's
//    pages at the answered page size cover the total and the rule still asks for more, "The
//    server's pages do not reach the announced total of {} elements after page {}".
// A server whose offset follows the counter never meets the second guard: for it the rule
// itself stops at the same page.

// Whether an answer with these numbers announces elements beyond its pages: its pageSize times
// its offset (unsigned 64-bit, wrapping) is below its total.
inline bool more_announced(std::uint64_t total, std::uint64_t page_size, std::uint64_t offset) {
  return page_size * offset < total;
}

template <class T>
bool more_announced(const OpenProjectCollection<T>& answer) {
  return more_announced(answer.total, answer.pageSize, answer.offset);
}

// The page to ask for after `requested_page` was answered with these numbers, or nullopt when
// it was the last. Throws platform::Error (see above).
std::optional<std::uint64_t> next_page(std::uint64_t requested_page, std::uint64_t total,
                                       std::uint64_t page_size, std::uint64_t offset);

template <class T>
std::optional<std::uint64_t> next_page(std::uint64_t requested_page,
                                       const OpenProjectCollection<T>& answer) {
  return next_page(requested_page, answer.total, answer.pageSize, answer.offset);
}

// No hook between pages.
struct NoPageHook {
  template <class Answer>
  void operator()(std::uint64_t /*next_page*/, const Answer& /*answer*/) const {}
};

// The one walk over an OpenProject collection: `fetch(page)` answers page 1, 2, ... in turn, and
// `visit(answer, page)` handles each answer (it may take the answer's elements) and, when it
// returns a bool, ends the walk early with false. After a visit the paging rule and its guard
// decide whether another page follows; if one does, `before_next(next_page, answer)` runs before
// it is asked for. Each answer is released before the next one is fetched.
template <class Fetch, class Visit, class BeforeNext = NoPageHook>
void walk_pages(Fetch&& fetch, Visit&& visit, BeforeNext&& before_next = {}) {
  std::uint64_t page = 1;
  for (;;) {
    auto answer = fetch(page);
    if constexpr (std::is_same_v<std::invoke_result_t<Visit&, decltype(answer)&, std::uint64_t>,
                                 bool>) {
      if (!visit(answer, page)) {
        return;
      }
    } else {
      visit(answer, page);
    }
    const std::optional<std::uint64_t> next = next_page(page, answer);
    if (!next) {
      return;
    }
    before_next(*next, std::as_const(answer));
    page = *next;
  }
}

}  // namespace werkmolch_openproject
