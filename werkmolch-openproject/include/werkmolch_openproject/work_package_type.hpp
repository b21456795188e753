#pragma once

namespace werkmolch_openproject {

// The one work-package type the depot works with: new work packages are created with it, and
// every custom field is looked up in the form of this type.
inline constexpr const char* kWorkPackageTypeHref = "/api/v3/types/1";

}  // namespace werkmolch_openproject
