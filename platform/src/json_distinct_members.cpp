#include <platform/json_distinct_members.hpp>

#include <platform/json_reader.hpp>

#include <fmt/format.h>
#include <string>
#include <unordered_set>

namespace platform::json {
namespace {

// Walks the next value step by step, as Source::skip_by_steps() does (so every flaw gives the
// error the kept text gives), and remembers the names of each object while it is open. The
// reader's depth limit bounds the recursion.
void refuse_repeated_names(Source& source) {
  switch (source.peek()) {
    case Kind::Array:
      source.begin_array();
      while (source.next_element()) {
        refuse_repeated_names(source);
      }
      source.end_array();
      return;
    case Kind::Object: {
      std::unordered_set<std::string> names;
      source.begin_object();
      while (const auto name = source.next_key()) {
        if (!names.emplace(*name).second) {
          throw source.error(fmt::format("duplicate field `{}`", *name));
        }
        refuse_repeated_names(source);
      }
      source.end_object();
      return;
    }
    default:
      source.skip();
      return;
  }
}

}  // namespace

DistinctMembersText read_json(Tag<DistinctMembersText>, Source& source) {
  const Source::Mark start = source.mark();
  refuse_repeated_names(source);
  source.rewind(start);
  return DistinctMembersText(read<ValueText>(source));
}

}  // namespace platform::json
