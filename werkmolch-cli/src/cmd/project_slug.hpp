#pragma once

#include <cstdint>
#include <string_view>

namespace werkmolch_openproject {
class OpenProjectHandle;
}

namespace werkmolch_cli::cmd {

// The id of the project whose identifier is `slug`. When no project has it, logs "The project
// slug {} does not resolve to a project id." under `target` and stops with exit status 1.
// Lookup failures are thrown.
std::uint64_t project_id_or_stop(const werkmolch_openproject::OpenProjectHandle& handle,
                                 std::string_view slug, std::string_view target);

// project_id_or_stop(), then "Found project id: {}" at debug under `target`.
std::uint64_t resolve_project_or_stop(const werkmolch_openproject::OpenProjectHandle& handle,
                                      std::string_view slug, std::string_view target);

}  // namespace werkmolch_cli::cmd
