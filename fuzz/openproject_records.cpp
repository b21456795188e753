// Every record type read from OpenProject's answers, and the payload request sends, from the
// same text: each is read or refused with the reader's error, never anything else. The members a
// work package keeps as text then decode without an error.
#include "fuzz_support.hpp"

#include <platform/json_distinct_members.hpp>
#include <platform/json_reader.hpp>
#include <werkmolch_openproject/collection.hpp>
#include <werkmolch_openproject/formattable_text.hpp>
#include <werkmolch_openproject/link.hpp>
#include <werkmolch_openproject/project.hpp>
#include <werkmolch_openproject/time_entry.hpp>
#include <werkmolch_openproject/work_package.hpp>
#include <werkmolch_openproject/work_package_schema.hpp>

#include <nlohmann/json.hpp>

namespace {

namespace op = werkmolch_openproject;

template <class... Records>
void read_each(std::string_view text) {
  (
      [&] {
        try {
          platform::json::from_str<Records>(text);
        } catch (const platform::json::ReadError&) {
        }
      }(),
      ...);
}

// A work package read from a text keeps its unnamed members (and those of its _links) as
// checked text; decoding them must not fail.
void decode_kept_members(std::string_view text) {
  op::OpenProjectWorkPackage work_package;
  try {
    work_package = platform::json::from_str<op::OpenProjectWorkPackage>(text);
  } catch (const platform::json::ReadError&) {
    return;
  }
  work_package.extra.map();
  work_package._links.extra.map();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  read_each<op::OpenProjectCollection<op::OpenProjectProject>,
            op::OpenProjectCollection<op::OpenProjectWorkPackage>,
            op::OpenProjectCollection<op::OpenProjectTimeEntry>, op::OpenProjectWorkPackage,
            op::OpenProjectProject, op::OpenProjectTimeEntry, op::OpenProjectSchemaResponse,
            op::OpenProjectLinkOrLinks, op::FormattableText, nlohmann::json,
            platform::json::DistinctMembersText>(fuzz::text_of(data, size));
  decode_kept_members(fuzz::text_of(data, size));
  return 0;
}
