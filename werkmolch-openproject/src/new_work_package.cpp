#include <werkmolch_openproject/new_work_package.hpp>

#include "json_values.hpp"

namespace werkmolch_openproject {
namespace {

void write_date(std::string& out, const std::optional<platform::CalendarDate>& date) {
  if (date) {
    detail::append_json_string(out, date->to_string());
  } else {
    out += "null";
  }
}

}  // namespace

OpenProjectNewWorkPackage OpenProjectNewWorkPackage::create(std::string subject) {
  OpenProjectNewWorkPackage work_package;
  work_package._type = "WorkPackage";
  work_package.subject = std::move(subject);
  work_package._links.type = OpenProjectLink::from_href("/api/v3/types/1");
  work_package._links.status = OpenProjectLink::from_href("/api/v3/statuses/1");
  work_package._links.priority = OpenProjectLink::from_href("/api/v3/priorities/2");
  return work_package;
}

void write_json(std::string& out, const OpenProjectNewWorkPackage& work_package) {
  out += "{\"_type\":";
  detail::append_json_string(out, work_package._type);
  out += ",\"subject\":";
  detail::append_json_string(out, work_package.subject);
  if (work_package.description) {
    out += ",\"description\":";
    write_json(out, *work_package.description);
  }
  out += ",\"startDate\":";
  write_date(out, work_package.startDate);
  out += ",\"dueDate\":";
  write_date(out, work_package.dueDate);
  out += ",\"_links\":";
  write_json(out, work_package._links);
  out += '}';
}

}  // namespace werkmolch_openproject
