#pragma once

#include <werkmolch_openproject/api_error.hpp>
#include <werkmolch_openproject/collection.hpp>
#include <werkmolch_openproject/config.hpp>
#include <werkmolch_openproject/custom_field.hpp>
#include <werkmolch_openproject/filter_set.hpp>
#include <werkmolch_openproject/link.hpp>
#include <werkmolch_openproject/new_work_package.hpp>
#include <werkmolch_openproject/project.hpp>
#include <werkmolch_openproject/time_entry.hpp>
#include <werkmolch_openproject/url_parameters.hpp>
#include <werkmolch_openproject/work_package.hpp>
#include <werkmolch_openproject/work_package_schema.hpp>
#include <werkmolch_openproject/work_package_without_costs.hpp>

#include <platform/http_client.hpp>
#include <platform/json_api_client.hpp>
#include <platform/url.hpp>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace werkmolch_openproject {

// The one way to talk to OpenProject's REST API v3: the API base URL (the configured base URL
// with "api/v3/" joined onto it), the API key and one HTTP client whose connections are kept
// alive across requests. Every operation is one or more runs of the generic request: join the
// path onto the API base, append the URL parameters, send with basic authentication (user
// "apikey", the key as password), accept status 200 (and 201 for POST) with a Content-Type that
// begins with "application/hal+json", and read the JSON body into the record asked for. Every
// failure on that road is an OpenProjectApiError; nothing is retried or cached, and the handle
// has no state that a request changes. Requests run one at a time, each finished before the
// caller goes on.
//
// The credentials go only to the API base's own origin (scheme, host and port): a path or href
// that resolves to another host is requested without them, so a server's answer cannot steer
// the key elsewhere. Neither the key nor the Authorization header is ever logged.
class OpenProjectHandle {
 public:
  // Builds the handle (`new` is a C++ keyword, hence `create`); makes no request. `options`
  // are the HTTP client's (timeouts; tests shorten them); a configured proxy_url replaces its
  // proxy. Fails with the general error value "joining a constant relative path (api/v3/) onto
  // an URI." when the base URL cannot serve as a base, and with the client's error when the
  // proxy is refused or the client cannot be built.
  static OpenProjectHandle create(const OpenProjectConfig& config,
                                  platform::HttpClientOptions options = {});

  // The API base, e.g. http://host/pm/api/v3/.
  const platform::Url& base_url() const { return api_.base_url(); }

  // ---- the generic request ----------------------------------------------------------------

  // Sends `method` (any token, case kept) to `path` resolved against the API base (a relative
  // path lands below it, "/..." replaces its path, a full URL replaces it), with `parameters`
  // appended as query pairs and `payload` as compact JSON body (none for no payload or JSON
  // null), and reads the answer into T (a record with a JSON reader, or nlohmann::json, whose
  // objects keep their members sorted by name). Throws OpenProjectApiError; a path that does
  // not resolve throws the general error value before anything is sent.
  template <class T>
  T request(std::string_view method, std::string_view path, std::optional<UrlParameters> parameters,
            const std::optional<nlohmann::json>& payload) const {
    return request_json_text<T>(method, path, std::move(parameters), payload_text(payload));
  }

  // The same with the payload already written as compact JSON text, for records that write
  // their members in their own order ("null" sends no body).
  template <class T>
  T request_json_text(std::string_view method, std::string_view path,
                      std::optional<UrlParameters> parameters, std::string payload_text) const {
    std::string body = send(method, path, std::move(parameters), payload_text);
    T answer = read_answer<T>(body);
    api_.reuse_body(std::move(body));
    return answer;
  }

  template <class T>
  T get(std::string_view path, std::optional<UrlParameters> parameters = std::nullopt) const {
    return request_json_text<T>("GET", path, std::move(parameters), "null");
  }

  template <class T>
  T post(std::string_view path, const nlohmann::json& payload) const {
    return request<T>("POST", path, std::nullopt, payload);
  }

  template <class T>
  T post_json_text(std::string_view path, std::string payload_text) const {
    return request_json_text<T>("POST", path, std::nullopt, std::move(payload_text));
  }

  // ---- typed requests ---------------------------------------------------------------------

  // One page of the projects collection (GET projects?offset=<page>).
  OpenProjectCollection<OpenProjectProject> projects(std::uint64_t page) const;
  // One page of a project's work packages (GET projects/<id>/work_packages?offset=<page>).
  // Without filters the server applies its default one: open work packages only.
  OpenProjectCollection<OpenProjectWorkPackage> work_packages(std::uint64_t project_id,
                                                              std::uint64_t page) const;
  // The same page with closed work packages too: the empty filter list "[]" replaces the
  // server's default (GET projects/<id>/work_packages?offset=<page>&filters=%5B%5D).
  OpenProjectCollection<OpenProjectWorkPackage> work_packages_of_every_status(
      std::uint64_t project_id, std::uint64_t page) const;
  // One page of the time entries matching all filter sets (GET time_entries?offset=..&filters=..).
  OpenProjectCollection<OpenProjectTimeEntry> time_entries(
      std::uint64_t page, const std::vector<OpenProjectFilterSet>& filters) const;
  // One work package by its link's href (such as /api/v3/work_packages/5).
  OpenProjectWorkPackage work_package(std::string_view href) const;
  // The same work package read without its costs, for the time booked on it.
  OpenProjectWorkPackageWithoutCosts work_package_without_costs(std::string_view href) const;
  // The work-package form of a project for a work-package type
  // (POST projects/<id>/work_packages/form with {"_links":{"type":<link>}}).
  OpenProjectSchemaResponse work_package_form(const OpenProjectLink& type,
                                              std::uint64_t project_id) const;
  // Creates a work package in the project (POST projects/<id>/work_packages).
  OpenProjectWorkPackage create_work_package(std::uint64_t project_id,
                                             const OpenProjectNewWorkPackage& work_package) const;

  // ---- lookups ----------------------------------------------------------------------------

  // The id of the project whose identifier equals `slug` byte for byte, paging through the
  // projects until it is found (later pages are not fetched) or the last page was read (none).
  // Paging that would not end throws the general error value (see paging.hpp).
  std::optional<std::uint64_t> project_id_by_slug(std::string_view slug) const;

  // The custom field that the project's work-package form names `name`. Throws
  // OpenProjectApiError: CustomFieldCanNotBeResolved when no field bears the name,
  // NotACustomFieldKey when the field is a built-in one; the form is asked for anew each call.
  CustomField custom_field_id_by_name(std::string_view name, const OpenProjectLink& type,
                                      std::uint64_t project_id) const;

  // The allowed values of a list field: each link's href mapped to its title (links without
  // both are left out; a later href replaces an earlier one). Throws OpenProjectApiError
  // NoCustomFieldValuesFound when the form has no such field or the field no
  // `_links.allowedValues` (an empty list gives an empty map), and the general error value
  // "Unknwon link value: ..." when they are no links.
  std::unordered_map<std::string, std::string> custom_field_values(const OpenProjectLink& type,
                                                                   CustomField field,
                                                                   std::uint64_t project_id) const;

 private:
  explicit OpenProjectHandle(platform::json_api::Client api) : api_(std::move(api)) {}

  static std::string payload_text(const std::optional<nlohmann::json>& payload);

  // Steps up to the Content-Type check; returns the answer's body.
  std::string send(std::string_view method, std::string_view path,
                   std::optional<UrlParameters> parameters, const std::string& payload_text) const;

  template <class T>
  T read_answer(std::string_view body) const {
    return api_.read<T>(body);
  }

  platform::json_api::Client api_;
};

}  // namespace werkmolch_openproject
