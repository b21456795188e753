#pragma once

#include <werkmolch_openproject/euro_cent.hpp>
#include <werkmolch_openproject/formattable_text.hpp>
#include <werkmolch_openproject/link.hpp>

#include <platform/json_lazy_map.hpp>
#include <platform/json_reader.hpp>
#include <platform/timestamp.hpp>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace werkmolch_openproject {

// The `_links` of a work package. Every further relation (custom-field links "customField<N>"
// among them) is kept in `extra` as one link, a list of links or a plain value; read from a
// text, they stay text until `extra` is first looked at (most never are). Written as type,
// status, priority, project (null when absent), then the `extra` entries in the map's order.
struct OpenProjectWorkPackageLinks {
  OpenProjectLink type;
  OpenProjectLink status;
  OpenProjectLink priority;
  std::optional<OpenProjectLink> project;
  platform::json::LazyOpenMap<OpenProjectLinkOrLinks> extra;

  friend bool operator==(const OpenProjectWorkPackageLinks&,
                         const OpenProjectWorkPackageLinks&) = default;
};

// A work package as the server returns it. OpenProject renders each cost only for an API user
// who may see it, and then as null when it has no value: a cost missing or null is none here,
// and whoever shows costs says so. Every member not named here (the scalar custom-field values
// "customField<N>" among them) is kept unchanged in `extra`, as text until it is first looked
// at.
struct OpenProjectWorkPackage {
  std::uint64_t id = 0;
  std::string subject;
  std::optional<FormattableText> description;
  std::optional<EuroCent> laborCosts;
  std::optional<EuroCent> materialCosts;
  std::optional<EuroCent> overallCosts;
  platform::Timestamp createdAt;
  platform::Timestamp updatedAt;
  OpenProjectWorkPackageLinks _links;
  platform::json::LazyOpenMap<nlohmann::json> extra;

  friend bool operator==(const OpenProjectWorkPackage&, const OpenProjectWorkPackage&) = default;
};

platform::json::Record<OpenProjectWorkPackageLinks> json_record(
    platform::json::Tag<OpenProjectWorkPackageLinks>);
platform::json::Record<OpenProjectWorkPackage> json_record(
    platform::json::Tag<OpenProjectWorkPackage>);

}  // namespace werkmolch_openproject
