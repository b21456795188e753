// Money texts: an amount that is read formats to a text that reads back to the same amount; a
// work package's cost reads every text the rate reads, to the same amount.
#include "fuzz_support.hpp"

#include <werkmolch_openproject/euro_cent.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace op = werkmolch_openproject;
  const std::string_view text = fuzz::text_of(data, size);
  const auto amount = op::parse_euro_cent(text);
  const auto cost = op::parse_openproject_cost(text);
  if (amount) {
    const std::string formatted = op::format_euro_cent(*amount);
    const auto again = op::parse_euro_cent(formatted);
    fuzz::require(again && *again == *amount, "formatted amount reads back", formatted);
    fuzz::require(cost && *cost == *amount, "a rate's text reads as the same cost", formatted);
  }
  if (cost) {
    const std::string formatted = op::format_euro_cent(*cost);
    fuzz::require(op::parse_openproject_cost(formatted) == cost, "formatted cost reads back",
                  formatted);
  }
  return 0;
}
