#pragma once

#include "fake_openproject.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// The JSON documents of the fake OpenProject, shaped like the server's own answers. `api` is the
// API prefix of every href, such as "/api/v3/" or "/pm/api/v3/".
namespace fakes::openproject_json {

nlohmann::json project(const FakeProject& project, const std::string& api);

nlohmann::json work_package(const FakeWorkPackage& work_package, const FakeProject& project,
                            const std::string& api);

nlohmann::json time_entry(const FakeTimeEntry& entry, const std::string& api);

// One page: total, count, pageSize, offset (the page number), the elements and a self link.
nlohmann::json collection(std::uint64_t total, std::uint64_t page_size, std::uint64_t page,
                          nlohmann::json elements, const std::string& self_href);

// The answer to a work-package form request: the payload echoing the type link, and the schema
// with the built-in fields and one entry per custom field.
nlohmann::json work_package_form(const std::vector<FakeCustomField>& fields,
                                 const nlohmann::json& type_link, const std::string& api);

// OpenProject's error document ("urn:openproject-org:api:v3:errors:<identifier>").
nlohmann::json error(std::string_view identifier, std::string_view message);

}  // namespace fakes::openproject_json
