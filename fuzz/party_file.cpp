// The party files (seller, buyer) through the typed JSON reader: any text is read into the
// record or refused with the reader's error, never anything else.
#include "fuzz_support.hpp"

#include <platform/json_reader.hpp>
#include <werkkosten/party_data.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    platform::json::from_str<werkkosten::PartyData>(fuzz::text_of(data, size));
  } catch (const platform::json::ReadError&) {
  }
  return 0;
}
