#include "fake_openproject.hpp"

#include "fake_openproject_json.hpp"
#include "fake_openproject_query.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <mutex>

namespace fakes {
namespace {

namespace json = openproject_json;
using openproject_query::page_range;
using openproject_query::page_request;
using openproject_query::parse_number;
using openproject_query::time_entry_filter;

constexpr const char* kHalJson = "application/hal+json; charset=utf-8";

CannedResponse hal(const nlohmann::json& value, int status = 200) {
  CannedResponse response;
  response.status = status;
  response.content_type = kHalJson;
  response.body = value.dump();
  return response;
}

CannedResponse not_found() {
  return hal(json::error("NotFound", "The requested resource could not be found."), 404);
}

CannedResponse invalid_query(std::string_view message) {
  return hal(json::error("InvalidQuery", message), 400);
}

// The path of an origin-form target, or of an absolute-form one sent to a proxy.
std::string_view target_path(std::string_view path) {
  const std::size_t scheme_end = path.find("://");
  if (scheme_end == std::string_view::npos || path.starts_with("/")) {
    return path;
  }
  const std::size_t slash = path.find('/', scheme_end + 3);
  return slash == std::string_view::npos ? std::string_view("/") : path.substr(slash);
}

std::vector<std::string_view> split_segments(std::string_view path) {
  std::vector<std::string_view> segments;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    segments.push_back(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return segments;
}

}  // namespace

struct ProjectData {
  FakeProject project;
  std::uint64_t generated = 0;
  std::uint64_t first_id = 0;
  WorkPackageMaker make;
  std::vector<FakeWorkPackage> added;

  std::uint64_t total() const { return generated + added.size(); }
  FakeWorkPackage at(std::uint64_t index) const {
    if (index < generated) {
      FakeWorkPackage wp = make(first_id + index);
      wp.id = first_id + index;
      return wp;
    }
    return added[index - generated];
  }
};

// The work packages of a project that a listing shows: all of them, or only the open ones (the
// generated ones and the added ones not closed), by their index among those shown.
class ListedWorkPackages {
 public:
  ListedWorkPackages(const ProjectData& data, bool every_status) : data_(data) {
    for (std::uint64_t i = 0; i < data.added.size(); ++i) {
      if (every_status || !data.added[i].closed) {
        added_.push_back(data.generated + i);
      }
    }
  }
  std::uint64_t total() const { return data_.generated + added_.size(); }
  FakeWorkPackage at(std::uint64_t index) const {
    return data_.at(index < data_.generated ? index : added_[index - data_.generated]);
  }

 private:
  const ProjectData& data_;
  std::vector<std::uint64_t> added_;
};

struct FakeOpenProject::State {
  std::string origin;
  std::string base_path;
  std::string api;  // base_path + "api/v3/"

  mutable std::mutex mutex;
  std::uint64_t page_size = 20;
  bool ignore_offset = false;
  std::optional<std::string> expected_authorization;
  std::vector<ProjectData> projects;
  std::vector<FakeTimeEntry> time_entries;
  std::vector<FakeCustomField> custom_fields;
  std::vector<nlohmann::json> created;
  std::uint64_t max_work_package_id = 0;

  CannedResponse answer(const RecordedRequest& request);
  CannedResponse route(const RecordedRequest& request, const std::vector<std::string_view>& path);
  ProjectData* project(std::string_view id_text);
  std::optional<std::pair<FakeWorkPackage, const ProjectData*>> work_package(std::uint64_t id);

  // The index range of the elements that answer `page`.
  std::pair<std::uint64_t, std::uint64_t> elements_of(openproject_query::PageRequest page,
                                                      std::uint64_t total) const;
  CannedResponse projects_page(const RecordedRequest& request);
  CannedResponse work_packages_page(const RecordedRequest& request, const ProjectData& data);
  CannedResponse time_entries_page(const RecordedRequest& request);
  CannedResponse form(const RecordedRequest& request);
  CannedResponse create_work_package(const RecordedRequest& request, ProjectData& data);
};

CannedResponse FakeOpenProject::State::answer(const RecordedRequest& request) {
  std::lock_guard lock(mutex);
  if (expected_authorization && request.header("Authorization") != expected_authorization) {
    return hal(json::error("Unauthenticated", "You did not provide the correct credentials."), 401);
  }
  const std::string_view path = target_path(request.path);
  if (!path.starts_with(api)) {
    return not_found();
  }
  return route(request, split_segments(path.substr(api.size())));
}

CannedResponse FakeOpenProject::State::route(const RecordedRequest& request,
                                             const std::vector<std::string_view>& path) {
  const std::string& method = request.method;
  const std::size_t n = path.size();
  if (method == "GET" && n == 1 && path[0] == "projects") {
    return projects_page(request);
  }
  if (method == "GET" && n == 1 && path[0] == "time_entries") {
    return time_entries_page(request);
  }
  if (method == "GET" && n == 2 && path[0] == "work_packages") {
    const auto id = parse_number(path[1]);
    const auto found = id ? work_package(*id) : std::nullopt;
    return found ? hal(json::work_package(found->first, found->second->project, api)) : not_found();
  }
  ProjectData* data = n >= 2 && path[0] == "projects" ? project(path[1]) : nullptr;
  if (data == nullptr) {
    return not_found();
  }
  if (method == "GET" && n == 2) {
    return hal(json::project(data->project, api));
  }
  if (method == "GET" && n == 3 && path[2] == "work_packages") {
    return work_packages_page(request, *data);
  }
  if (method == "POST" && n == 3 && path[2] == "work_packages") {
    return create_work_package(request, *data);
  }
  if (method == "POST" && n == 4 && path[2] == "work_packages" && path[3] == "form") {
    return form(request);
  }
  return not_found();
}

ProjectData* FakeOpenProject::State::project(std::string_view id_text) {
  const auto id = parse_number(id_text);
  const auto it = std::find_if(projects.begin(), projects.end(),
                               [&](const ProjectData& p) { return id && p.project.id == *id; });
  return it == projects.end() ? nullptr : &*it;
}

std::optional<std::pair<FakeWorkPackage, const ProjectData*>> FakeOpenProject::State::work_package(
    std::uint64_t id) {
  for (const auto& data : projects) {
    if (id >= data.first_id && id - data.first_id < data.generated) {
      return std::pair{data.at(id - data.first_id), &data};
    }
    for (const auto& wp : data.added) {
      if (wp.id == id) {
        return std::pair{wp, &data};
      }
    }
  }
  return std::nullopt;
}

std::pair<std::uint64_t, std::uint64_t> FakeOpenProject::State::elements_of(
    openproject_query::PageRequest page, std::uint64_t total) const {
  if (ignore_offset) {
    page.page = 1;
  }
  return page_range(page, total);
}

CannedResponse FakeOpenProject::State::projects_page(const RecordedRequest& request) {
  const auto page = page_request(request, page_size);
  if (!page) {
    return invalid_query("Offset must be a positive integer.");
  }
  const auto [first, last] = elements_of(*page, projects.size());
  nlohmann::json elements = nlohmann::json::array();
  for (std::uint64_t i = first; i < last; ++i) {
    elements.push_back(json::project(projects[i].project, api));
  }
  return hal(json::collection(projects.size(), page->size, page->page, std::move(elements),
                              api + "projects"));
}

CannedResponse FakeOpenProject::State::work_packages_page(const RecordedRequest& request,
                                                          const ProjectData& data) {
  const auto page = page_request(request, page_size);
  if (!page) {
    return invalid_query("Offset must be a positive integer.");
  }
  const ListedWorkPackages listed(data, request.query_value("filters").has_value());
  const auto [first, last] = elements_of(*page, listed.total());
  nlohmann::json elements = nlohmann::json::array();
  for (std::uint64_t i = first; i < last; ++i) {
    elements.push_back(json::work_package(listed.at(i), data.project, api));
  }
  return hal(json::collection(listed.total(), page->size, page->page, std::move(elements),
                              fmt::format("{}projects/{}/work_packages", api, data.project.id)));
}

CannedResponse FakeOpenProject::State::time_entries_page(const RecordedRequest& request) {
  const auto page = page_request(request, page_size);
  const auto filter = time_entry_filter(request);
  if (!page || !filter) {
    return invalid_query(!page ? "Offset must be a positive integer." : "Filters is invalid.");
  }
  std::vector<const FakeTimeEntry*> matching;
  for (const auto& entry : time_entries) {
    if (filter->admits(entry)) {
      matching.push_back(&entry);
    }
  }
  const auto [first, last] = elements_of(*page, matching.size());
  nlohmann::json elements = nlohmann::json::array();
  for (std::uint64_t i = first; i < last; ++i) {
    elements.push_back(json::time_entry(*matching[i], api));
  }
  return hal(json::collection(matching.size(), page->size, page->page, std::move(elements),
                              api + "time_entries"));
}

CannedResponse FakeOpenProject::State::form(const RecordedRequest& request) {
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    return hal(json::error("InvalidRequestBody", "The request body was not a single JSON object."),
               400);
  }
  nlohmann::json type_link = nullptr;
  if (body.contains("_links") && body["_links"].is_object() && body["_links"].contains("type")) {
    type_link = body["_links"]["type"];
  }
  return hal(json::work_package_form(custom_fields, type_link, api));
}

CannedResponse FakeOpenProject::State::create_work_package(const RecordedRequest& request,
                                                           ProjectData& data) {
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object() || !body.contains("subject") ||
      !body["subject"].is_string()) {
    return hal(json::error("PropertyConstraintViolation", "Subject can't be blank."), 422);
  }
  created.push_back(body);
  FakeWorkPackage wp;
  wp.id = ++max_work_package_id;
  wp.subject = body["subject"].get<std::string>();
  if (body.contains("description") && body["description"].is_object()) {
    wp.description = body["description"].value("raw", "");
  }
  for (const char* member : {"startDate", "dueDate"}) {
    wp.extra_members[member] = body.value(member, nlohmann::json(nullptr));
  }
  if (body.contains("_links") && body["_links"].is_object()) {
    for (const auto& [name, value] : body["_links"].items()) {
      if (name != "project") {
        wp.extra_links[name] = value;
      }
    }
  }
  data.added.push_back(wp);
  return hal(json::work_package(wp, data.project, api), 201);
}

FakeOpenProject::FakeOpenProject(FakeServer::Scheme scheme, std::string base_path)
    : state_(std::make_unique<State>()), server_(scheme) {
  if (!base_path.starts_with('/')) {
    base_path.insert(0, "/");
  }
  if (!base_path.ends_with('/')) {
    base_path.push_back('/');
  }
  state_->origin = server_.origin();
  state_->base_path = base_path;
  state_->api = base_path + "api/v3/";
  server_.otherwise(
      [state = state_.get()](const RecordedRequest& request) { return state->answer(request); });
}

FakeOpenProject::~FakeOpenProject() {
  server_.stop();
}

FakeServer& FakeOpenProject::server() {
  return server_;
}

std::string FakeOpenProject::base_url() const {
  return state_->origin + state_->base_path;
}

std::string FakeOpenProject::api_path(std::string_view relative) const {
  return state_->api + std::string(relative);
}

std::string FakeOpenProject::api_url(std::string_view relative) const {
  return state_->origin + api_path(relative);
}

void FakeOpenProject::set_page_size(std::uint64_t page_size) {
  std::lock_guard lock(state_->mutex);
  state_->page_size = page_size;
}

void FakeOpenProject::set_ignore_offset(bool ignore) {
  std::lock_guard lock(state_->mutex);
  state_->ignore_offset = ignore;
}

void FakeOpenProject::require_api_key(std::string api_key) {
  std::lock_guard lock(state_->mutex);
  state_->expected_authorization = basic_authorization("apikey", api_key);
}

void FakeOpenProject::add_project(FakeProject project) {
  std::lock_guard lock(state_->mutex);
  state_->projects.push_back(ProjectData{std::move(project), 0, 0, default_work_package, {}});
}

void FakeOpenProject::add_work_package(std::uint64_t project_id, FakeWorkPackage work_package) {
  std::lock_guard lock(state_->mutex);
  ProjectData* data = state_->project(std::to_string(project_id));
  if (data == nullptr) {
    throw std::logic_error(fmt::format("fake OpenProject: no project {}", project_id));
  }
  state_->max_work_package_id = std::max(state_->max_work_package_id, work_package.id);
  data->added.push_back(std::move(work_package));
}

void FakeOpenProject::generate_work_packages(std::uint64_t project_id, std::uint64_t count,
                                             std::uint64_t first_id, WorkPackageMaker make) {
  std::lock_guard lock(state_->mutex);
  ProjectData* data = state_->project(std::to_string(project_id));
  if (data == nullptr || data->generated != 0 || !data->added.empty()) {
    throw std::logic_error("fake OpenProject: generate work packages into a fresh project");
  }
  data->generated = count;
  data->first_id = first_id;
  data->make = std::move(make);
  if (count > 0) {
    state_->max_work_package_id = std::max(state_->max_work_package_id, first_id + count - 1);
  }
}

void FakeOpenProject::close_work_package(std::uint64_t id) {
  std::lock_guard lock(state_->mutex);
  for (auto& data : state_->projects) {
    for (auto& wp : data.added) {
      if (wp.id == id) {
        wp.closed = true;
        wp.extra_links.erase("status");
        return;
      }
    }
  }
  throw std::logic_error(fmt::format("fake OpenProject: no added work package {}", id));
}

void FakeOpenProject::add_time_entry(FakeTimeEntry entry) {
  std::lock_guard lock(state_->mutex);
  state_->time_entries.push_back(std::move(entry));
}

void FakeOpenProject::add_custom_field(FakeCustomField field) {
  std::lock_guard lock(state_->mutex);
  state_->custom_fields.push_back(std::move(field));
}

void FakeOpenProject::answer(std::string method, std::string path, CannedResponse response) {
  server_.on(std::move(method), std::move(path), std::move(response));
}

void FakeOpenProject::answer(std::string method, std::string path, Handler handler) {
  server_.on(std::move(method), std::move(path), std::move(handler));
}

std::vector<RecordedRequest> FakeOpenProject::requests() const {
  return server_.requests();
}

void FakeOpenProject::clear_requests() {
  server_.clear_requests();
}

std::vector<nlohmann::json> FakeOpenProject::created_work_packages() const {
  std::lock_guard lock(state_->mutex);
  return state_->created;
}

}  // namespace fakes
