// Stepping over a value of a text with TextSource's own loop against the walk over the steps:
// for any text, placed alone, as a member value, as an element and next to the depth limit, both
// end at the same place and leave the same state for what follows, or fail with the same error
// at the same place.
#include "fuzz_support.hpp"

#include <platform/json_source.hpp>

#include <string>

namespace {

using platform::json::ReadError;
using platform::json::TextSource;

// Where the value sits: inside `levels` open levels, each an object (the value after a first
// member) or an array (after a first element).
struct Place {
  int levels;
  bool objects;
};

std::string around(std::string_view value, Place place) {
  std::string text;
  for (int i = 0; i < place.levels; ++i) {
    text += place.objects ? "{\"a\":0, \"x\" :" : "[0 ,";
  }
  text += value;
  for (int i = 0; i < place.levels; ++i) {
    text += place.objects ? ",\"z\": [1]}" : ", 2]";
  }
  return text;
}

// Opens the levels from `level` inward, skips the value in the innermost one and reads each level
// to its end: the member "x" or the second element holds the next level or the value.
void walk(TextSource& source, Place place, int level, bool by_steps, std::string& result) {
  if (level == place.levels) {
    by_steps ? source.skip_by_steps() : source.skip();
    result = "ended at " + std::to_string(source.text_since({})->size()) + ", then ";
    return;
  }
  if (place.objects) {
    source.begin_object();
    while (const auto key = source.next_key()) {
      *key == "x" ? walk(source, place, level + 1, by_steps, result) : source.skip_by_steps();
    }
    source.end_object();
  } else {
    source.begin_array();
    for (int element = 0; source.next_element(); ++element) {
      element == 1 ? walk(source, place, level + 1, by_steps, result) : source.skip_by_steps();
    }
    source.end_array();
  }
}

// Where skipping ended, or its error, then how reading the rest of the text went.
std::string outcome(const std::string& text, Place place, bool by_steps) {
  TextSource source(text);
  std::string result;
  try {
    walk(source, place, 0, by_steps, result);
    source.finish();
    result += "the rest read";
  } catch (const ReadError& error) {
    result += error.text();
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view value = fuzz::text_of(data, size);
  for (const Place place :
       {Place{0, false}, Place{1, true}, Place{1, false}, Place{126, true}, Place{127, false}}) {
    const std::string text = around(value, place);
    const std::string fast = outcome(text, place, false);
    const std::string steps = outcome(text, place, true);
    fuzz::require(fast == steps, "skip() agrees with skip_by_steps()", fast + " | " + steps);
  }
  return 0;
}
