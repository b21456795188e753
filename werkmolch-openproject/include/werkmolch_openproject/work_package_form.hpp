#pragma once

#include <werkmolch_openproject/link.hpp>

#include <platform/json_reader.hpp>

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

platform::json::Record<OpenProjectWorkPackageFormLinks> json_record(
    platform::json::Tag<OpenProjectWorkPackageFormLinks>);
platform::json::Record<OpenProjectWorkPackageForm> json_record(
    platform::json::Tag<OpenProjectWorkPackageForm>);

}  // namespace werkmolch_openproject
