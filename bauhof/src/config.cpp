#include <bauhof/config.hpp>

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

}  // namespace bauhof
