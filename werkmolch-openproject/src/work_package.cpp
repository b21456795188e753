#include <werkmolch_openproject/euro_cent_json.hpp>
#include <werkmolch_openproject/work_package.hpp>

#include "json_values.hpp"

namespace werkmolch_openproject {

namespace json = platform::json;

json::Record<OpenProjectWorkPackageLinks> json_record(json::Tag<OpenProjectWorkPackageLinks>) {
  using C = OpenProjectWorkPackageLinks;
  static constexpr auto kFields =
      json::fields<C>(json::required<&C::type>("type"), json::required<&C::status>("status"),
                      json::required<&C::priority>("priority"),
                      json::optional<&C::project>("project"), json::open_map<&C::extra>());
  return {"OpenProjectWorkPackageLinks", kFields};
}

json::Record<OpenProjectWorkPackage> json_record(json::Tag<OpenProjectWorkPackage>) {
  using C = OpenProjectWorkPackage;
  static constexpr auto kFields = json::fields<C>(
      json::required<&C::id>("id"), json::required<&C::subject>("subject"),
      json::optional<&C::description>("description"),
      json::optional<&C::laborCosts, deserialize_openproject_cost>("laborCosts"),
      json::optional<&C::materialCosts, deserialize_openproject_cost>("materialCosts"),
      json::optional<&C::overallCosts, deserialize_openproject_cost>("overallCosts"),
      json::required<&C::createdAt, detail::read_timestamp>("createdAt"),
      json::required<&C::updatedAt, detail::read_timestamp>("updatedAt"),
      json::required<&C::_links>("_links"), json::open_map<&C::extra>());
  return {"OpenProjectWorkPackage", kFields};
}

}  // namespace werkmolch_openproject
