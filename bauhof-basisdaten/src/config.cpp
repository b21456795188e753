#include <bauhof_basisdaten/config.hpp>

namespace bauhof_basisdaten {

platform::json::Record<BauhofBasisdatenConfig> json_record(
    platform::json::Tag<BauhofBasisdatenConfig>) {
  namespace json = platform::json;
  using C = BauhofBasisdatenConfig;
  static constexpr auto kFields = json::fields<C>(json::required<&C::base_url>("base_url"),
                                                  json::required<&C::api_key>("api_key"),
                                                  json::required<&C::document_id>("document_id"));
  return {"BauhofBasisdatenConfig", kFields};
}

}  // namespace bauhof_basisdaten
