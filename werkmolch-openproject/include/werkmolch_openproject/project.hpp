#pragma once

#include <platform/json_reader.hpp>

#include <cstdint>
#include <string>

namespace werkmolch_openproject {

// One project of the projects collection. `identifier` is the slug that the command line's
// project options name.
struct OpenProjectProject {
  std::uint64_t id = 0;
  std::string name;
  std::string identifier;

  friend bool operator==(const OpenProjectProject&, const OpenProjectProject&) = default;
};

platform::json::Record<OpenProjectProject> json_record(platform::json::Tag<OpenProjectProject>);

}  // namespace werkmolch_openproject
