#pragma once

#include <werkmolch_openproject/formattable_text.hpp>
#include <werkmolch_openproject/work_package.hpp>

#include <platform/date.hpp>

#include <optional>
#include <string>

namespace werkmolch_openproject {

// The body of a work-package creation. Written in this member order: `_type`, `subject`,
// `description` (left out when absent), `startDate` and `dueDate` (null when absent), `_links`.
struct OpenProjectNewWorkPackage {
  std::string _type;
  std::string subject;
  std::optional<FormattableText> description;
  std::optional<platform::CalendarDate> startDate;
  std::optional<platform::CalendarDate> dueDate;
  OpenProjectWorkPackageLinks _links;

  // A "WorkPackage" with the subject, the type `kWorkPackageTypeHref`, status /api/v3/statuses/1,
  // priority /api/v3/priorities/2, and nothing else set.
  static OpenProjectNewWorkPackage create(std::string subject);
};

platform::json::Record<OpenProjectNewWorkPackage> json_record(
    platform::json::Tag<OpenProjectNewWorkPackage>);

}  // namespace werkmolch_openproject
