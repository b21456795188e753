#include <werkmolch_openproject/handle.hpp>

#include <werkmolch_openproject/custom_field_schema.hpp>
#include <werkmolch_openproject/json_text.hpp>
#include <werkmolch_openproject/paging.hpp>
#include <werkmolch_openproject/work_package_form.hpp>

#include <fmt/format.h>

namespace werkmolch_openproject {
namespace {

using E = OpenProjectApiError;

UrlParameters page_parameters(std::uint64_t page) {
  UrlParameters parameters;
  parameters.offset = page;
  return parameters;
}

}  // namespace

OpenProjectCollection<OpenProjectProject> OpenProjectHandle::projects(std::uint64_t page) const {
  return get<OpenProjectCollection<OpenProjectProject>>("projects", page_parameters(page));
}

OpenProjectCollection<OpenProjectWorkPackage> OpenProjectHandle::work_packages(
    std::uint64_t project_id, std::uint64_t page) const {
  return get<OpenProjectCollection<OpenProjectWorkPackage>>(
      fmt::format("projects/{}/work_packages", project_id), page_parameters(page));
}

OpenProjectCollection<OpenProjectWorkPackage> OpenProjectHandle::work_packages_of_every_status(
    std::uint64_t project_id, std::uint64_t page) const {
  return get<OpenProjectCollection<OpenProjectWorkPackage>>(
      fmt::format("projects/{}/work_packages", project_id),
      page_parameters(page).with_filters(std::span<const OpenProjectFilterSet>()));
}

OpenProjectCollection<OpenProjectTimeEntry> OpenProjectHandle::time_entries(
    std::uint64_t page, const std::vector<OpenProjectFilterSet>& filters) const {
  return get<OpenProjectCollection<OpenProjectTimeEntry>>(
      "time_entries", page_parameters(page).with_filters(filters));
}

OpenProjectWorkPackage OpenProjectHandle::work_package(std::string_view href) const {
  return get<OpenProjectWorkPackage>(href);
}

OpenProjectWorkPackageWithoutCosts OpenProjectHandle::work_package_without_costs(
    std::string_view href) const {
  return get<OpenProjectWorkPackageWithoutCosts>(href);
}

OpenProjectSchemaResponse OpenProjectHandle::work_package_form(const OpenProjectLink& type,
                                                               std::uint64_t project_id) const {
  const OpenProjectWorkPackageForm body{OpenProjectWorkPackageFormLinks{type}};
  return post_json_text<OpenProjectSchemaResponse>(
      fmt::format("projects/{}/work_packages/form", project_id), to_json_text(body));
}

OpenProjectWorkPackage OpenProjectHandle::create_work_package(
    std::uint64_t project_id, const OpenProjectNewWorkPackage& work_package) const {
  return post_json_text<OpenProjectWorkPackage>(
      fmt::format("projects/{}/work_packages", project_id), to_json_text(work_package));
}

std::optional<std::uint64_t> OpenProjectHandle::project_id_by_slug(std::string_view slug) const {
  std::optional<std::uint64_t> found;
  walk_pages([&](std::uint64_t page) { return projects(page); },
             [&](const OpenProjectCollection<OpenProjectProject>& answer, std::uint64_t) {
               for (const auto& project : answer._embedded.elements) {
                 if (project.identifier == slug) {
                   found = project.id;
                   return false;
                 }
               }
               return true;
             });
  return found;
}

CustomField OpenProjectHandle::custom_field_id_by_name(std::string_view name,
                                                       const OpenProjectLink& type,
                                                       std::uint64_t project_id) const {
  const OpenProjectSchemaResponse form = work_package_form(type, project_id);
  if (auto field = custom_field_id_from_schema(form._embedded.schema, name)) {
    return *field;
  }
  throw E(E::CustomFieldCanNotBeResolved{std::string(name), project_id, href_or_placeholder(type)});
}

std::unordered_map<std::string, std::string> OpenProjectHandle::custom_field_values(
    const OpenProjectLink& type, CustomField field, std::uint64_t project_id) const {
  const OpenProjectSchemaResponse form = work_package_form(type, project_id);
  if (auto titles = custom_field_option_titles(form._embedded.schema, field)) {
    return std::move(*titles);
  }
  throw E(E::NoCustomFieldValuesFound{format_custom_field_key(field), project_id,
                                      href_or_placeholder(type)});
}

}  // namespace werkmolch_openproject
