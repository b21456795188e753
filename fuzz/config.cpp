// The configuration file through the typed JSON reader: any text is read into the record or
// refused with the reader's error, never anything else.
#include "fuzz_support.hpp"

#include <config.hpp>

#include <platform/json_reader.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    platform::json::from_str<werkmolch_cli::Config>(fuzz::text_of(data, size));
  } catch (const platform::json::ReadError&) {
  }
  return 0;
}
