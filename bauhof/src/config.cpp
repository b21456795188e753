#include <bauhof/config.hpp>

#include <fmt/format.h>

namespace bauhof {

platform::json::Record<BauhofConfig> json_record(platform::json::Tag<BauhofConfig>) {
  namespace json = platform::json;
  using C = BauhofConfig;
  static constexpr auto kFields = json::fields<C>(
      json::required<&C::dauerauftrag_work_package_type_id>("dauerauftrag_work_package_type_id"),
      json::required<&C::dauerauftrag_work_package_status_id>(
          "dauerauftrag_work_package_status_id"));
  return {"BauhofConfig", kFields};
}

werkmolch_openproject::OpenProjectLink BauhofConfig::dauerauftrag_work_package_type() const {
  return werkmolch_openproject::OpenProjectLink::from_href(
      fmt::format("/api/v3/types/{}", dauerauftrag_work_package_type_id));
}

werkmolch_openproject::OpenProjectLink BauhofConfig::dauerauftrag_work_package_status() const {
  return werkmolch_openproject::OpenProjectLink::from_href(
      fmt::format("/api/v3/statuses/{}", dauerauftrag_work_package_status_id));
}

}  // namespace bauhof
