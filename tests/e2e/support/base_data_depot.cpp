#include "support/base_data_depot.hpp"

#include "support/cli.hpp"

#include <fake_openproject_json.hpp>

#include <fmt/format.h>

namespace e2e {
namespace {

fakes::FakeCustomField haushaltsstelle_field(
    const std::vector<std::pair<std::string, std::string>>& hrefs_titles) {
  return {BaseDataDepot::kHaushaltsstelleField, "Haushaltsstelle", "CustomOption",
          fakes::FakeCustomField::links(hrefs_titles)};
}

// The field "Haushaltsstelle" with the database's options as its values, in id order.
fakes::FakeCustomField field_from_database(const pgtest::ScratchDatabase& db,
                                           const fakes::FakeOpenProject& openproject) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& row : db.query(fmt::format(
           "SELECT id, value FROM custom_options WHERE custom_field_id = {} ORDER BY id",
           BaseDataDepot::kHaushaltsstelleField))) {
    values.emplace_back(openproject.api_path("custom_options/" + *row[0]), row[1].value_or(""));
  }
  return haushaltsstelle_field(values);
}

fakes::CannedResponse form_answer(const fakes::FakeCustomField& field,
                                  const fakes::FakeOpenProject& openproject) {
  const auto form = fakes::openproject_json::work_package_form(
      {field}, {{"href", openproject.api_path("types/1")}}, openproject.api_path(""));
  return fakes::CannedResponse::hal_json(form.dump());
}

ProcessResult run_with_config(const std::string& config, const std::vector<std::string>& args,
                              const ProcessOptions& options) {
  const TempDir dir;
  std::vector<std::string> all{"-c", dir.write("config.json", config).string()};
  all.insert(all.end(), args.begin(), args.end());
  return run_cli(all, options);
}

}  // namespace

BaseDataDepot::BaseDataDepot() {
  openproject_.add_project({kProjectId, "bauhof", "Bauhof"});
  serve_field_from_database(kProjectId);
}

void BaseDataDepot::serve_field_from_database(std::uint64_t project_id) {
  openproject_.answer(
      "POST", openproject_.api_path(fmt::format("projects/{}/work_packages/form", project_id)),
      [this](const fakes::RecordedRequest&) {
        try {
          return form_answer(field_from_database(db_, openproject_), openproject_);
        } catch (const std::exception& error) {
          return fakes::CannedResponse::text(error.what(), 500);
        }
      });
}

void BaseDataDepot::serve_field_values(const std::vector<std::string>& titles) {
  std::vector<std::pair<std::string, std::string>> values;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    values.emplace_back(openproject_.api_path(fmt::format("custom_options/{}", 900 + i)),
                        titles[i]);
  }
  openproject_.answer(
      "POST", openproject_.api_path(fmt::format("projects/{}/work_packages/form", kProjectId)),
      form_answer(haushaltsstelle_field(values), openproject_));
}

void BaseDataDepot::set_grist_rows(std::string_view table,
                                   const std::vector<nlohmann::json>& fields) {
  nlohmann::json records = nlohmann::json::array();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    records.push_back({{"id", i + 1}, {"fields", fields[i]}});
  }
  grist_.set_records(table, nlohmann::json{{"records", records}}.dump());
}

std::string BaseDataDepot::config(bool with_database, std::string_view db_section) const {
  std::string extra =
      fmt::format(R"(, "grist": {{"base_url": "{}", "api_key": "{}", "document_id": "{}"}})",
                  grist_.base_url(), fakes::FakeGrist::kApiKey, fakes::FakeGrist::kDocumentId);
  if (with_database) {
    extra += fmt::format(R"(, "openproject_db": {})",
                         db_section.empty() ? db_.config_json() : std::string(db_section));
  }
  return config_json(openproject_base_url_.value_or(openproject_.base_url()), extra);
}

ProcessResult BaseDataDepot::run(const std::vector<std::string>& args, bool with_database,
                                 std::optional<std::string> log_filter,
                                 std::string_view db_section) const {
  ProcessOptions options;
  options.env["WERKMOLCH_LOG"] = std::move(log_filter);
  return run_with_config(config(with_database, db_section), args, options);
}

ProcessResult BaseDataDepot::run(const std::vector<std::string>& args,
                                 const ProcessOptions& options) const {
  return run_with_config(config(), args, options);
}

}  // namespace e2e
