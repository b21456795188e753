#include <werkmolch_openproject/euro_cent_json.hpp>

#include <platform/text.hpp>

#include <fmt/format.h>

namespace werkmolch_openproject {

namespace {

template <auto Parse>
EuroCent read_amount(platform::json::Source& source, std::string_view expectation) {
  const std::string text = source.read_string(expectation);
  auto amount = Parse(text);
  if (!amount) {
    throw source.error(
        fmt::format("Error parsing currency string: {}", platform::quoted(amount.error())));
  }
  return *amount;
}

}  // namespace

EuroCent deserialize_euro_cent(platform::json::Source& source) {
  return read_amount<&parse_euro_cent>(source, kEuroCentJsonExpectation);
}

EuroCent deserialize_openproject_cost(platform::json::Source& source) {
  return read_amount<&parse_openproject_cost>(source, kOpenProjectCostJsonExpectation);
}

}  // namespace werkmolch_openproject
