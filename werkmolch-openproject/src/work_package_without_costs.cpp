#include <werkmolch_openproject/work_package_without_costs.hpp>

namespace werkmolch_openproject {

namespace json = platform::json;

json::Record<OpenProjectWorkPackageWithoutCosts> json_record(
    json::Tag<OpenProjectWorkPackageWithoutCosts>) {
  using C = OpenProjectWorkPackageWithoutCosts;
  static constexpr auto kFields =
      json::fields<C>(json::required<&C::id>("id"), json::required<&C::subject>("subject"),
                      json::required<&C::_links>("_links"));
  return {"OpenProjectWorkPackage", kFields};
}

}  // namespace werkmolch_openproject
