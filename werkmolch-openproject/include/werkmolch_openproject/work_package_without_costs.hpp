#pragma once

#include <werkmolch_openproject/work_package.hpp>

#include <platform/json_reader.hpp>

#include <cstdint>
#include <string>

namespace werkmolch_openproject {

// A work package read for the time booked on it: its id, subject and relations (the links of
// its custom fields among them). The costs are not read at all: OpenProject renders them only
// for users who may see them, as null without a value, and in the instance's currency and the
// API user's language, none of which has a bearing on booked time.
struct OpenProjectWorkPackageWithoutCosts {
  std::uint64_t id = 0;
  std::string subject;
  OpenProjectWorkPackageLinks _links;

  friend bool operator==(const OpenProjectWorkPackageWithoutCosts&,
                         const OpenProjectWorkPackageWithoutCosts&) = default;
};

// Named "OpenProjectWorkPackage" in the reader's messages: it is the same record of the server.
platform::json::Record<OpenProjectWorkPackageWithoutCosts> json_record(
    platform::json::Tag<OpenProjectWorkPackageWithoutCosts>);

}  // namespace werkmolch_openproject
