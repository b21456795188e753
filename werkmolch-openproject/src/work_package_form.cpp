#include <werkmolch_openproject/work_package_form.hpp>

namespace werkmolch_openproject {

namespace json = platform::json;

json::Record<OpenProjectWorkPackageFormLinks> json_record(
    json::Tag<OpenProjectWorkPackageFormLinks>) {
  using C = OpenProjectWorkPackageFormLinks;
  static constexpr auto kFields = json::fields<C>(json::required<&C::type>("type"));
  return {"OpenProjectWorkPackageFormLinks", kFields};
}

json::Record<OpenProjectWorkPackageForm> json_record(json::Tag<OpenProjectWorkPackageForm>) {
  using C = OpenProjectWorkPackageForm;
  static constexpr auto kFields = json::fields<C>(json::required<&C::_links>("_links"));
  return {"OpenProjectWorkPackageForm", kFields};
}

}  // namespace werkmolch_openproject
