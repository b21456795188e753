// The command line, the input being its words separated by NUL bytes: any words give a run or
// an exit with a text and a status of 0 or 2.
#include "fuzz_support.hpp"

#include <command_line.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> argv{"werkmolch-cli"};
  for (auto& word : fuzz::split_at_nul(fuzz::text_of(data, size))) {
    argv.push_back(std::move(word));
  }
  const auto parsed = werkmolch_cli::parse_arguments(argv);
  if (!parsed) {
    fuzz::require(parsed.error().status == 0 || parsed.error().status == 2, "exit status 0 or 2");
    fuzz::require(!parsed.error().text.empty(), "an exit says why");
  }
  return 0;
}
