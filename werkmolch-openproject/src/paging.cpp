#include <werkmolch_openproject/paging.hpp>

#include <platform/error.hpp>

#include <fmt/format.h>
#include <limits>

namespace werkmolch_openproject {

std::optional<std::uint64_t> next_page(std::uint64_t requested_page, std::uint64_t total,
                                       std::uint64_t page_size, std::uint64_t offset) {
  if (!more_announced(total, page_size, offset)) {
    return std::nullopt;
  }
  if (page_size == 0) {
    throw platform::Error(fmt::format(
        "The server's page size is 0 while more elements are announced (total {})", total));
  }
  const bool beyond_range = requested_page > std::numeric_limits<std::uint64_t>::max() / page_size;
  if (beyond_range || requested_page * page_size >= total) {
    throw platform::Error(
        fmt::format("The server's pages do not reach the announced total of {} elements after "
                    "page {}",
                    total, requested_page));
  }
  return requested_page + 1;
}

}  // namespace werkmolch_openproject
