#pragma once

#include <werkmolch_openproject/link.hpp>

#include <string>

namespace werkmolch_openproject {

// The `_links` of a work-package form request: the work-package type the form is asked for.
struct OpenProjectWorkPackageFormLinks {
  OpenProjectLink type;
};

// The body of the work-package form request, written as {"_links":{"type":<link>}}.
struct OpenProjectWorkPackageForm {
  OpenProjectWorkPackageFormLinks _links;
};

void write_json(std::string& out, const OpenProjectWorkPackageForm& form);

}  // namespace werkmolch_openproject
