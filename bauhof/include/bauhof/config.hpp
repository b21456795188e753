#pragma once

#include <platform/json_reader.hpp>
#include <werkmolch_openproject/link.hpp>

#include <cstdint>

namespace bauhof {

// The configuration section `bauhof`: the OpenProject work-package type and status that the
// depot's standing orders are created with.
struct BauhofConfig {
  std::uint64_t dauerauftrag_work_package_type_id = 0;
  std::uint64_t dauerauftrag_work_package_status_id = 0;

  // The link "/api/v3/types/<dauerauftrag_work_package_type_id>", only its href set.
  werkmolch_openproject::OpenProjectLink dauerauftrag_work_package_type() const;
  // The link "/api/v3/statuses/<dauerauftrag_work_package_status_id>", only its href set.
  werkmolch_openproject::OpenProjectLink dauerauftrag_work_package_status() const;
};

platform::json::Record<BauhofConfig> json_record(platform::json::Tag<BauhofConfig>);

}  // namespace bauhof
