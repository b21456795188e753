#include <werkmolch_openproject/work_package_form.hpp>

namespace werkmolch_openproject {

void write_json(std::string& out, const OpenProjectWorkPackageForm& form) {
  out += "{\"_links\":{\"type\":";
  write_json(out, form._links.type);
  out += "}}";
}

}  // namespace werkmolch_openproject
