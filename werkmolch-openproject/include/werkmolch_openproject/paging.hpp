#pragma once

#include <werkmolch_openproject/collection.hpp>

#include <cstdint>
#include <optional>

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

// The page to ask for after `requested_page` was answered with these numbers, or nullopt when
// it was the last. Throws platform::Error (see above).
std::optional<std::uint64_t> next_page(std::uint64_t requested_page, std::uint64_t total,
                                       std::uint64_t page_size, std::uint64_t offset);

template <class T>
std::optional<std::uint64_t> next_page(std::uint64_t requested_page,
                                       const OpenProjectCollection<T>& answer) {
  return next_page(requested_page, answer.total, answer.pageSize, answer.offset);
}

}  // namespace werkmolch_openproject
