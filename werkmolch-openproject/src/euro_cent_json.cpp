#include <werkmolch_openproject/euro_cent_json.hpp>

#include <platform/text.hpp>

#include <fmt/format.h>

namespace werkmolch_openproject {

EuroCent deserialize_euro_cent(platform::json::Source& source) {
  const std::string text = source.read_string(kEuroCentJsonExpectation);
  auto amount = parse_euro_cent(text);
  if (!amount) {
    throw source.error(
        fmt::format("Error parsing currency string: {}", platform::quoted(amount.error())));
  }
  return *amount;
}

}  // namespace werkmolch_openproject
