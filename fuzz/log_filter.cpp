// Log filter texts (WERKMOLCH_LOG): any text gives a filter, problems at most, and the filter
// answers for any record.
#include "fuzz_support.hpp"

#include <platform/log_filter.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace log = platform::log;
  std::vector<std::string> problems;
  const auto filter = log::Filter::parse(fuzz::text_of(data, size), problems);
  for (const auto& directive : filter.directives()) {
    fuzz::require(directive.level <= filter.max_level(), "no directive above the maximum level");
  }
  filter.matches(log::Level::Info, "werkmolch_openproject::handle", "GET http://h/api/v3/");
  return 0;
}
