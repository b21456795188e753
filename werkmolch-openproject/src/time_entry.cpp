#include <werkmolch_openproject/time_entry.hpp>

#include "json_values.hpp"

namespace werkmolch_openproject {

namespace json = platform::json;

json::Record<OpenProjectTimeEntryLinks> json_record(json::Tag<OpenProjectTimeEntryLinks>) {
  using C = OpenProjectTimeEntryLinks;
  static constexpr auto kFields = json::fields<C>(
      json::required<&C::project>("project"), json::optional<&C::workPackage>("workPackage"),
      json::optional<&C::entity>("entity"), json::optional<&C::user>("user"),
      json::optional<&C::activity>("activity"));
  return {"OpenProjectTimeEntryLinks", kFields};
}

json::Record<OpenProjectTimeEntry> json_record(json::Tag<OpenProjectTimeEntry>) {
  using C = OpenProjectTimeEntry;
  static constexpr auto kFields =
      json::fields<C>(json::required<&C::id>("id"),
                      json::required<&C::spentOn, detail::read_calendar_date>("spentOn"),
                      json::optional<&C::hours>("hours"),
                      json::optional<&C::startTime, detail::read_timestamp>("startTime"),
                      json::optional<&C::endTime, detail::read_timestamp>("endTime"),
                      json::required<&C::createdAt, detail::read_timestamp>("createdAt"),
                      json::required<&C::updatedAt, detail::read_timestamp>("updatedAt"),
                      json::required<&C::_links>("_links"), json::optional<&C::ongoing>("ongoing"));
  return {"OpenProjectTimeEntry", kFields};
}

}  // namespace werkmolch_openproject
