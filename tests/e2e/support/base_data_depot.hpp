#pragma once

#include "support/process.hpp"

#include <fake_grist.hpp>
#include <fake_openproject.hpp>
#include <scratch_database.hpp>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// The database handle's log lines, timestamps masked.
inline constexpr const char* kOpening =
    "[TIMESTAMP INFO  werkmolch_openproject_db::handle] Opening database connection.\n";
inline constexpr const char* kClosed =
    "[TIMESTAMP INFO  werkmolch_openproject_db::handle] Database connection closed.\n";

// `args`, followed by "--apply" when `apply` is set: for the runs that must end alike with and
// without it.
inline std::vector<std::string> maybe_apply(std::vector<std::string> args, bool apply) {
  if (apply) {
    args.emplace_back("--apply");
  }
  return args;
}

// The depot's three outside systems for the tests of the subcommands that change OpenProject:
// the fake OpenProject with the project "bauhof" (id 7), the fake Grist, and a database of its
// own in the throwaway PostgreSQL cluster. Like the real OpenProject, the fake's work-package
// form offers as values of the custom field "Haushaltsstelle" (id 12) the options that the
// database holds, so what one run writes, the next run reads back.
class BaseDataDepot {
 public:
  static constexpr std::uint64_t kProjectId = 7;
  static constexpr std::int64_t kHaushaltsstelleField = 12;

  BaseDataDepot();

  fakes::FakeOpenProject& openproject() { return openproject_; }
  const fakes::FakeOpenProject& openproject() const { return openproject_; }
  fakes::FakeGrist& grist() { return grist_; }
  const pgtest::ScratchDatabase& db() const { return db_; }

  // Serves the field's options from the database also in the form of `project_id`.
  void serve_field_from_database(std::uint64_t project_id);
  // Serves fixed values of the field in the project's form instead, as an OpenProject does that
  // has not been restarted since its database changed.
  void serve_field_values(const std::vector<std::string>& titles);
  // Serves `fields` (one JSON object a row) as Grist's records of `table`, ids from 1.
  void set_grist_rows(std::string_view table, const std::vector<nlohmann::json>& fields);

  // Names `base_url` in the configuration instead of the fake OpenProject's own, for a server
  // that stands in front of the fake.
  void reach_openproject_through(std::string base_url) {
    openproject_base_url_ = std::move(base_url);
  }

  // The configuration file's text: openproject, grist, bauhof and, unless left out,
  // openproject_db (`db_section` replaces the scratch database's section when given).
  std::string config(bool with_database = true, std::string_view db_section = "") const;

  // Runs werkmolch-cli with a configuration from config() and `args`; `log_filter` sets
  // WERKMOLCH_LOG.
  ProcessResult run(const std::vector<std::string>& args, bool with_database = true,
                    std::optional<std::string> log_filter = std::nullopt,
                    std::string_view db_section = "") const;
  // The same with the database section and further process options (environment, start).
  ProcessResult run(const std::vector<std::string>& args, const ProcessOptions& options) const;

 private:
  fakes::FakeOpenProject openproject_;
  std::optional<std::string> openproject_base_url_;
  fakes::FakeGrist grist_;
  pgtest::ScratchDatabase db_;
};

}  // namespace e2e
