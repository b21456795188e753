#pragma once

#include "fake_server.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

// The Authorization value of basic authentication: "Basic " and the Base64 form of
// "<user>:<password>".
std::string basic_authorization(std::string_view user, std::string_view password);

// "1.234,56 EUR": how OpenProject, for a German-speaking user, writes a cost amount.
std::string german_euro_text(std::uint64_t cents);

struct FakeProject {
  std::uint64_t id = 0;
  std::string identifier;
  std::string name;
};

// One work package as the fake serves it. Hrefs that the fake writes itself (self, type,
// status, priority, project) carry the server's API prefix; `extra_links` and `extra_members`
// are merged over the generated `_links` and top-level members as given (custom-field values
// and links live there: fill their hrefs with FakeOpenProject::api_path()).
struct FakeWorkPackage {
  std::uint64_t id = 0;
  std::string subject;
  std::string labor_costs = "0,00 EUR";
  std::string material_costs = "0,00 EUR";
  std::string overall_costs = "0,00 EUR";
  std::string created_at = "2024-01-02T08:00:00Z";
  std::string updated_at = "2024-01-03T09:30:00+01:00";
  std::optional<std::string> description;  // markdown source
  // A closed work package has the status "Closed" (statuses/12, OpenProject's isClosed) and is
  // left out of a project's work packages unless the request names filters.
  bool closed = false;
  nlohmann::json extra_members = nlohmann::json::object();
  nlohmann::json extra_links = nlohmann::json::object();
  // Top-level members the server leaves out, as OpenProject leaves out the costs that the API
  // user may not see ("laborCosts").
  std::vector<std::string> left_out_members;
};

// Fills in a generated work package from its id (the id is set by the fake).
using WorkPackageMaker = std::function<FakeWorkPackage(std::uint64_t id)>;

// The default maker: subject "Work package <id>", labour (id % 1000) euros, material (id % 7)
// euros and 50 cents, overall their sum, all as German money texts.
FakeWorkPackage default_work_package(std::uint64_t id);

struct FakeTimeEntry {
  std::uint64_t id = 0;
  std::uint64_t project_id = 0;
  std::optional<std::uint64_t> work_package_id;  // absent: no workPackage link
  std::string spent_on = "2024-01-15";
  std::string hours = "PT1H";
  std::string comment;
  nlohmann::json extra_links = nlohmann::json::object();
  // Merged over the generated top-level members: a running timer is {"hours": null,
  // "ongoing": true}.
  nlohmann::json extra_members = nlohmann::json::object();
};

// One field of the work-package form's schema under "customField<id>". Without
// `allowed_values` the schema entry has no `_links.allowedValues` (a text field).
struct FakeCustomField {
  std::int64_t id = 0;
  std::string name;
  std::string type = "CustomOption";
  std::optional<nlohmann::json> allowed_values;

  // A list of links, each with an href and a title.
  static nlohmann::json links(const std::vector<std::pair<std::string, std::string>>& hrefs_titles);
};

// A stand-in for OpenProject's API v3 on a recording FakeServer, serving our own fixtures in
// OpenProject's shapes: the projects collection, a project's work packages (with cost texts;
// like OpenProject's default filter, the open ones only unless the request has a "filters" pair,
// which then, whatever it holds, admits every status),
// single work packages by their href, work-package creation, the work-package form with its
// schema, and the time entries (filtered by the filters "project_id"/"project" with "=" and
// "spent_on" with "<>d" or "=d"; other filters are ignored). Collections are paged by the query
// pair "offset" (a page number, 1 when absent) at the configured page size (a "pageSize" query
// pair overrides it), and each page is built when it is asked for, so a project may hold
// generated work packages by the hundred thousand. Unknown paths and ids get OpenProject's 404
// error document. Any route can be overridden with any answer (status, Content-Type, body, or a
// stall). The server also works as an HTTP proxy for a base URL on another host: absolute-form
// targets are served by their path.
class FakeOpenProject {
 public:
  // `base_path` is the path of the base URL that a configuration names ("/" or "/pm/"); the API
  // lives below it at "api/v3/".
  explicit FakeOpenProject(FakeServer::Scheme scheme = FakeServer::Scheme::Http,
                           std::string base_path = "/");
  ~FakeOpenProject();
  FakeOpenProject(const FakeOpenProject&) = delete;
  FakeOpenProject& operator=(const FakeOpenProject&) = delete;

  FakeServer& server();
  // origin + base path: the configuration's `base_url`.
  std::string base_url() const;
  // base path + "api/v3/" + `relative`: the path requests arrive at and hrefs name.
  std::string api_path(std::string_view relative) const;
  // origin + api_path(relative).
  std::string api_url(std::string_view relative) const;

  // Elements per page (default 20).
  void set_page_size(std::uint64_t page_size);
  // Serves every collection page with the first page's elements while the answer's offset
  // still names the page asked for: a server that ignores the query pair "offset".
  void set_ignore_offset(bool ignore);
  // Answers requests whose basic authentication is not user "apikey" with this password with 401.
  void require_api_key(std::string api_key);

  void add_project(FakeProject project);
  void add_work_package(std::uint64_t project_id, FakeWorkPackage work_package);
  // `count` work packages with the ids first_id, first_id + 1, ..., made on demand; work
  // packages added or created later follow them.
  void generate_work_packages(std::uint64_t project_id, std::uint64_t count, std::uint64_t first_id,
                              WorkPackageMaker make = default_work_package);
  // Gives the work package (added or created; generated ones stay open) the status "Closed".
  void close_work_package(std::uint64_t id);
  void add_time_entry(FakeTimeEntry entry);
  void add_custom_field(FakeCustomField field);

  // Answers `method` on `path` (as requested, e.g. api_path("projects")) with `response`
  // whatever the fixtures say; a later override of the same route replaces it.
  void answer(std::string method, std::string path, CannedResponse response);
  void answer(std::string method, std::string path, Handler handler);

  std::vector<RecordedRequest> requests() const;
  void clear_requests();
  // The bodies of the work-package creations, as received.
  std::vector<nlohmann::json> created_work_packages() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  FakeServer server_;
};

}  // namespace fakes
