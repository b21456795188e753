#include "cmd/project_slug.hpp"

#include <platform/log.hpp>
#include <platform/output.hpp>
#include <werkmolch_openproject/handle.hpp>

namespace werkmolch_cli::cmd {

std::uint64_t project_id_or_stop(const werkmolch_openproject::OpenProjectHandle& handle,
                                 std::string_view slug, std::string_view target) {
  const auto project_id = handle.project_id_by_slug(slug);
  if (!project_id) {
    platform::explicit_stop(
        target, fmt::format("The project slug {} does not resolve to a project id.", slug));
  }
  return *project_id;
}

std::uint64_t resolve_project_or_stop(const werkmolch_openproject::OpenProjectHandle& handle,
                                      std::string_view slug, std::string_view target) {
  const std::uint64_t project_id = project_id_or_stop(handle, slug, target);
  LOG_DEBUG(target, "Found project id: {}", project_id);
  return project_id;
}

}  // namespace werkmolch_cli::cmd
