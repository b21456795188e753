#include <werkmolch_openproject/config.hpp>

namespace werkmolch_openproject {

platform::json::Record<OpenProjectConfig> json_record(platform::json::Tag<OpenProjectConfig>) {
  namespace json = platform::json;
  using C = OpenProjectConfig;
  static constexpr auto kFields = json::fields<C>(json::required<&C::base_url>("base_url"),
                                                  json::required<&C::api_key>("api_key"),
                                                  json::optional<&C::proxy_url>("proxy_url"));
  return {"OpenProjectConfig", kFields};
}

}  // namespace werkmolch_openproject
