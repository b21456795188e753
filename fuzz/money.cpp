// Money texts: an amount that is read formats to a text that reads back to the same amount.
#include "fuzz_support.hpp"

#include <werkmolch_openproject/euro_cent.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace op = werkmolch_openproject;
  const std::string_view text = fuzz::text_of(data, size);
  const auto amount = op::parse_euro_cent(text);
  if (amount) {
    const std::string formatted = op::format_euro_cent(*amount);
    const auto again = op::parse_euro_cent(formatted);
    fuzz::require(again && *again == *amount, "formatted amount reads back", formatted);
  }
  return 0;
}
