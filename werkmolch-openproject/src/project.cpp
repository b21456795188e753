#include <werkmolch_openproject/project.hpp>

namespace werkmolch_openproject {

platform::json::Record<OpenProjectProject> json_record(platform::json::Tag<OpenProjectProject>) {
  namespace json = platform::json;
  using C = OpenProjectProject;
  static constexpr auto kFields =
      json::fields<C>(json::required<&C::id>("id"), json::required<&C::name>("name"),
                      json::required<&C::identifier>("identifier"));
  return {"OpenProjectProject", kFields};
}

}  // namespace werkmolch_openproject
