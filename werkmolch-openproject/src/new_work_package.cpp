#include <werkmolch_openproject/new_work_package.hpp>

#include <werkmolch_openproject/work_package_type.hpp>

#include "json_values.hpp"

namespace werkmolch_openproject {
OpenProjectNewWorkPackage OpenProjectNewWorkPackage::create(std::string subject) {
  OpenProjectNewWorkPackage work_package;
  work_package._type = "WorkPackage";
  work_package.subject = std::move(subject);
  work_package._links.type = OpenProjectLink::from_href(kWorkPackageTypeHref);
  work_package._links.status = OpenProjectLink::from_href("/api/v3/statuses/1");
  work_package._links.priority = OpenProjectLink::from_href("/api/v3/priorities/2");
  return work_package;
}

platform::json::Record<OpenProjectNewWorkPackage> json_record(
    platform::json::Tag<OpenProjectNewWorkPackage>) {
  namespace json = platform::json;
  using C = OpenProjectNewWorkPackage;
  static constexpr auto kFields = json::fields<C>(
      json::required<&C::_type>("_type"), json::required<&C::subject>("subject"),
      json::optional<&C::description>("description", json::Absent::Omitted),
      json::optional<&C::startDate, detail::read_calendar_date, detail::write_calendar_date>(
          "startDate"),
      json::optional<&C::dueDate, detail::read_calendar_date, detail::write_calendar_date>(
          "dueDate"),
      json::required<&C::_links>("_links"));
  return {"OpenProjectNewWorkPackage", kFields};
}

}  // namespace werkmolch_openproject
