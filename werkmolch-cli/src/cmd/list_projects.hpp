#pragma once

namespace werkmolch_openproject {
class OpenProjectHandle;
}

namespace werkmolch_cli::cmd::list_projects {

// Prints every project, page by page, each page under the header "ID\tSlug\tName".
void run(const werkmolch_openproject::OpenProjectHandle& handle);

}  // namespace werkmolch_cli::cmd::list_projects
