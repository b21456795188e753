#include "fake_openproject_json.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>

namespace fakes {

std::string basic_authorization(std::string_view user, std::string_view password) {
  const std::string credentials = fmt::format("{}:{}", user, password);
  std::string out(4 * ((credentials.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(credentials.data()),
                                static_cast<int>(credentials.size()));
  out.resize(static_cast<std::size_t>(n));
  return "Basic " + out;
}

std::string german_euro_text(std::uint64_t cents) {
  std::string euros = std::to_string(cents / 100);
  for (std::size_t i = euros.size(); i > 3; i -= 3) {
    euros.insert(i - 3, ".");
  }
  return fmt::format("{},{:02} EUR", euros, cents % 100);
}

FakeWorkPackage default_work_package(std::uint64_t id) {
  FakeWorkPackage work_package;
  work_package.id = id;
  work_package.subject = fmt::format("Work package {}", id);
  const std::uint64_t labor = (id % 1000) * 100;
  const std::uint64_t material = (id % 7) * 100 + 50;
  work_package.labor_costs = german_euro_text(labor);
  work_package.material_costs = german_euro_text(material);
  work_package.overall_costs = german_euro_text(labor + material);
  return work_package;
}

nlohmann::json FakeCustomField::links(
    const std::vector<std::pair<std::string, std::string>>& hrefs_titles) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [href, title] : hrefs_titles) {
    list.push_back({{"href", href}, {"title", title}});
  }
  return list;
}

namespace openproject_json {
namespace {

nlohmann::json link(const std::string& href, std::string_view title) {
  return {{"href", href}, {"title", title}};
}

void merge_over(nlohmann::json& target, const nlohmann::json& extra) {
  for (const auto& [name, value] : extra.items()) {
    target[name] = value;
  }
}

nlohmann::json formattable(const std::string& raw) {
  return {{"format", "markdown"}, {"raw", raw}, {"html", fmt::format("<p>{}</p>", raw)}};
}

nlohmann::json field_schema(std::string_view type, std::string_view name, bool required) {
  return {{"type", type},        {"name", name},     {"required", required},
          {"hasDefault", false}, {"writable", true}, {"options", nlohmann::json::object()}};
}

}  // namespace

nlohmann::json project(const FakeProject& project, const std::string& api) {
  return {
      {"_type", "Project"},
      {"id", project.id},
      {"identifier", project.identifier},
      {"name", project.name},
      {"active", true},
      {"public", false},
      {"_links", {{"self", link(fmt::format("{}projects/{}", api, project.id), project.name)}}}};
}

nlohmann::json work_package(const FakeWorkPackage& wp, const FakeProject& project,
                            const std::string& api) {
  nlohmann::json links = {
      {"self", link(fmt::format("{}work_packages/{}", api, wp.id), wp.subject)},
      {"type", link(api + "types/1", "Task")},
      {"status", wp.closed ? link(api + "statuses/12", "Closed") : link(api + "statuses/1", "New")},
      {"priority", link(api + "priorities/2", "Normal")},
      {"project", link(fmt::format("{}projects/{}", api, project.id), project.name)},
      {"timeEntries", {{"href", fmt::format("{}work_packages/{}/time_entries", api, wp.id)}}},
  };
  merge_over(links, wp.extra_links);
  nlohmann::json value = {
      {"_type", "WorkPackage"},
      {"id", wp.id},
      {"lockVersion", 0},
      {"subject", wp.subject},
      {"description", wp.description ? formattable(*wp.description) : nlohmann::json(nullptr)},
      {"laborCosts", wp.labor_costs},
      {"materialCosts", wp.material_costs},
      {"overallCosts", wp.overall_costs},
      {"spentTime", "PT0S"},
      {"createdAt", wp.created_at},
      {"updatedAt", wp.updated_at},
      {"_links", std::move(links)},
  };
  merge_over(value, wp.extra_members);
  for (const auto& name : wp.left_out_members) {
    value.erase(name);
  }
  return value;
}

nlohmann::json time_entry(const FakeTimeEntry& entry, const std::string& api) {
  nlohmann::json links = {
      {"self", {{"href", fmt::format("{}time_entries/{}", api, entry.id)}}},
      {"project", {{"href", fmt::format("{}projects/{}", api, entry.project_id)}}},
      {"user", link(api + "users/2", "Depot worker")},
      {"activity", link(api + "time_entries/activities/1", "Work")},
  };
  if (entry.work_package_id) {
    links["workPackage"] = {
        {"href", fmt::format("{}work_packages/{}", api, *entry.work_package_id)}};
  }
  merge_over(links, entry.extra_links);
  nlohmann::json value = {
      {"_type", "TimeEntry"},
      {"id", entry.id},
      {"comment", {{"format", "plain"}, {"raw", entry.comment}, {"html", entry.comment}}},
      {"spentOn", entry.spent_on},
      {"hours", entry.hours},
      {"ongoing", false},
      {"createdAt", "2024-02-01T10:00:00Z"},
      {"updatedAt", "2024-02-01T10:00:00Z"},
      {"_links", std::move(links)}};
  merge_over(value, entry.extra_members);
  return value;
}

nlohmann::json collection(std::uint64_t total, std::uint64_t page_size, std::uint64_t page,
                          nlohmann::json elements, const std::string& self_href) {
  const std::size_t count = elements.size();
  return {{"_type", "Collection"},
          {"total", total},
          {"count", count},
          {"pageSize", page_size},
          {"offset", page},
          {"_embedded", {{"elements", std::move(elements)}}},
          {"_links", {{"self", {{"href", self_href}}}}}};
}

nlohmann::json work_package_form(const std::vector<FakeCustomField>& fields,
                                 const nlohmann::json& type_link, const std::string& api) {
  nlohmann::json schema = {
      {"_type", "Schema"},
      {"_dependencies", nlohmann::json::array()},
      {"_attributeGroups", nlohmann::json::array({{{"_type", "WorkPackageFormAttributeGroup"},
                                                   {"name", "Details"},
                                                   {"attributes", {"subject", "status"}}}})},
      {"_links", nlohmann::json::object()},
      {"id", field_schema("Integer", "ID", true)},
      {"subject", field_schema("String", "Subject", true)},
      {"description", field_schema("Formattable", "Description", false)},
      {"startDate", field_schema("Date", "Start date", false)},
      {"dueDate", field_schema("Date", "Finish date", false)},
      {"type", field_schema("Type", "Type", true)},
      {"priority", field_schema("Priority", "Priority", true)},
      {"status", field_schema("Status", "Status", true)},
  };
  schema["status"]["_links"] = {
      {"allowedValues",
       FakeCustomField::links({{api + "statuses/1", "New"}, {api + "statuses/7", "In progress"}})}};
  for (const auto& field : fields) {
    nlohmann::json entry = field_schema(field.type, field.name, false);
    entry["location"] = "_links";
    if (field.allowed_values) {
      entry["_links"] = {{"allowedValues", *field.allowed_values}};
    }
    schema[fmt::format("customField{}", field.id)] = std::move(entry);
  }
  return {{"_type", "Form"},
          {"_embedded",
           {{"payload", {{"subject", nullptr}, {"_links", {{"type", type_link}}}}},
            {"schema", std::move(schema)},
            {"validationErrors", nlohmann::json::object()}}},
          {"_links", {{"self", {{"href", api + "work_packages/form"}}}}}};
}

nlohmann::json error(std::string_view identifier, std::string_view message) {
  return {{"_type", "Error"},
          {"errorIdentifier", fmt::format("urn:openproject-org:api:v3:errors:{}", identifier)},
          {"message", message}};
}

}  // namespace openproject_json
}  // namespace fakes
