#include "cmd/list_custom_field_values.hpp"

#include "cmd/project_slug.hpp"

#include <platform/log.hpp>
#include <platform/json_output.hpp>
#include <platform/output.hpp>
#include <werkmolch_openproject/custom_field.hpp>
#include <werkmolch_openproject/custom_field_lookup.hpp>
#include <werkmolch_openproject/handle.hpp>
#include <werkmolch_openproject/link.hpp>
#include <werkmolch_openproject/work_package_type.hpp>

#include <nlohmann/json.hpp>

namespace werkmolch_cli::cmd::list_custom_field_values {
namespace {

constexpr const char* kTarget = "werkmolch_cli::cmd::list_custom_field_values";
// The work-package type whose form names the custom fields.
using werkmolch_openproject::kWorkPackageTypeHref;

}  // namespace

void run(const werkmolch_openproject::OpenProjectHandle& handle, const Arguments& arguments) {
  const std::uint64_t project_id = resolve_project_or_stop(handle, arguments.project, kTarget);
  const auto type = werkmolch_openproject::OpenProjectLink::from_href(kWorkPackageTypeHref);
  const auto field =
      werkmolch_openproject::resolve_custom_field(handle, arguments.custom_field, type, project_id);
  LOG_DEBUG(kTarget, "Found custom field key: {}",
            werkmolch_openproject::format_custom_field_key(field));

  nlohmann::json values = nlohmann::json::object();
  for (const auto& [href, title] : handle.custom_field_values(type, field, project_id)) {
    values[href] = title;
  }
  platform::print_json_stdout(values);
}

}  // namespace werkmolch_cli::cmd::list_custom_field_values
