// RFC 3339 timestamps: a timestamp that is read writes a text that reads back to the same
// timestamp and the same text.
#include "fuzz_support.hpp"

#include <platform/timestamp.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Timestamp timestamp;
  try {
    timestamp = platform::Timestamp::parse(fuzz::text_of(data, size));
  } catch (const platform::TimestampError&) {
    return 0;
  }
  const std::string text = timestamp.to_string();
  platform::Timestamp again;
  try {
    again = platform::Timestamp::parse(text);
  } catch (const platform::TimestampError& error) {
    fuzz::require(false, "written timestamp reads back", text + ": " + error.text());
  }
  fuzz::require(again == timestamp && again.to_string() == text, "timestamp round trip", text);
  return 0;
}
