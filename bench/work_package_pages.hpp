#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// The shape of the work packages a page holds.
enum class WorkPackageShape {
  // The fake's default: six links, costs, no description, no custom fields.
  Minimal,
  // Shaped like a real answer of OpenProject: 33 links (single links, lists of links, links
  // with a payload object, a custom-field link), a description with raw and rendered text,
  // scheduling members, custom-field values and the three costs.
  RealShaped,
};

// The pages of one project's work-packages collection, made before anything is measured: page
// N (from 1) is element N - 1, each a compact JSON text of `page_size` work packages (the last
// one fewer), `count` in all. `api` is the API prefix of every href.
std::shared_ptr<const std::vector<std::string>> work_package_pages(WorkPackageShape shape,
                                                                   std::uint64_t count,
                                                                   std::uint64_t page_size,
                                                                   const std::string& api);

}  // namespace bench
