#include <werkmolch_openproject_db/config.hpp>

namespace werkmolch_openproject_db {

platform::json::Record<OpenProjectDbConfig> json_record(platform::json::Tag<OpenProjectDbConfig>) {
  namespace json = platform::json;
  using C = OpenProjectDbConfig;
  static constexpr auto kFields =
      json::fields<C>(json::required<&C::database>("database"), json::required<&C::user>("user"),
                      json::required<&C::password>("password"), json::optional<&C::host>("host"),
                      json::optional<&C::port>("port"));
  return {"OpenProjectDbConfig", kFields};
}

}  // namespace werkmolch_openproject_db
