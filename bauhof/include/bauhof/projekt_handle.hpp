#pragma once

#include <bauhof/config.hpp>
#include <bauhof/dauerauftrag.hpp>
#include <bauhof/haushaltsstelle.hpp>
#include <bauhof/projekt_handle_error.hpp>
#include <bauhof/taetigkeit.hpp>

#include <werkmolch_openproject/handle.hpp>
#include <werkmolch_openproject/link.hpp>
#include <werkmolch_openproject_db/config.hpp>
#include <werkmolch_openproject_db/handle.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bauhof {

// The depot's view of one OpenProject instance: its budget lines (the values of the
// work-package custom field "Haushaltsstelle") and its activities (the time-entry activities,
// rows of `enumerations`), read and changed for the synchronisations. Reading budget lines goes
// through the API; reading activities and every change go to the database, so those need a
// database handle. Nothing is cached: each operation asks anew. Every write is one statement,
// so a failed operation has changed nothing. Operations throw ProjektHandleError.
class ProjektHandle {
 public:
  // `project_id` is the project whose work-package form names the custom field for the
  // operations that take no project id of their own (0 when working across projects).
  ProjektHandle(werkmolch_openproject::OpenProjectHandle openproject,
                std::optional<werkmolch_openproject_db::OpenProjectDbHandle> db,
                std::uint64_t project_id, BauhofConfig bauhof);

  // Opens a database connection and replaces (and so closes) an earlier one. A failure is a
  // SubsystemError and keeps the earlier connection.
  void connect_database(const werkmolch_openproject_db::OpenProjectDbConfig& config);

  // The key of the session advisory lock that every run changing OpenProject holds ("werkmolc"
  // in ASCII): one key for all of them, since all change the same OpenProject.
  static constexpr std::int64_t kChangeLockKey = 0x7765726b6d6f6c63;

  // Takes the change lock, which a run holds from before it reads the state it plans its changes
  // from to its end (the connection's end releases it), so that two runs never plan from the
  // same state and write the same change twice. Held by another session: the general error
  // value "Another run is changing OpenProject: ..." that names the key as pg_locks shows it.
  // Without a database MissingDatabase; a failed statement is a SubsystemError.
  void lock_changes() const;

  // The values of the field "Haushaltsstelle" as the project's form offers them, in no
  // particular order.
  std::vector<Haushaltsstelle> haushaltsstellen() const;
  // The API link ("/api/v3/custom_options/<id>") of an option of the field in `project_id`'s
  // form whose value begins with the line's first word and a blank, whatever follows; when
  // there is none, an option with the line's whole text is inserted first.
  std::string ensure_haushaltsstelle_option(Haushaltsstelle line, std::uint64_t project_id) const;
  // Gives the options whose value is `old`'s text `new_line`'s text (none is success).
  void rename_haushaltsstelle(Haushaltsstelle old, Haushaltsstelle new_line) const;

  // Every time-entry activity, active or not, in the database's row order.
  std::vector<Taetigkeit> taetigkeiten() const;
  void add_taetigkeit(Taetigkeit activity) const;
  // Finds the activity by `old`'s text alone and gives it `new_activity`'s text and flag.
  void update_taetigkeit(Taetigkeit old, Taetigkeit new_activity) const;

  // The standing orders among the project's work packages, open and closed, in their order,
  // read page by page; with a year only those of that year. A failed page is an
  // OpenProjectError.
  std::vector<ParsedDauerauftrag> existing_dauerauftraege(std::uint64_t project_id,
                                                          std::optional<std::int32_t> year) const;
  // Creates the standing order's work package of `year` in the project: the body of
  // new_work_package() with the link to its budget line's option in the field "Haushaltsstelle"
  // (found by the first word of `haushaltsstelle_kostenstelle`, else inserted; needs the
  // database) and the type and status links of the `bauhof` section.
  void create_dauerauftrag(std::uint64_t project_id,
                           bauhof_basisdaten::GristDauerauftrag dauerauftrag,
                           std::int32_t year) const;

  const werkmolch_openproject::OpenProjectHandle& openproject() const { return openproject_; }
  const werkmolch_openproject::OpenProjectLink& work_package_type() const {
    return work_package_type_;
  }
  const BauhofConfig& bauhof() const { return bauhof_; }

 private:
  werkmolch_openproject::CustomField haushaltsstelle_field(std::uint64_t project_id) const;
  const werkmolch_openproject_db::OpenProjectDbHandle& database() const;

  werkmolch_openproject::OpenProjectHandle openproject_;
  werkmolch_openproject::OpenProjectLink work_package_type_;
  std::optional<werkmolch_openproject_db::OpenProjectDbHandle> db_;
  std::uint64_t project_id_ = 0;
  BauhofConfig bauhof_;
};

}  // namespace bauhof
