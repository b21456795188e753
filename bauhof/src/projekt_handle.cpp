#include <bauhof/projekt_handle.hpp>

#include "error_wrapping.hpp"

#include <platform/log.hpp>
#include <werkmolch_openproject/work_package_type.hpp>

#include <fmt/format.h>

namespace bauhof {
namespace {

constexpr const char* kTarget = "bauhof::projekt_handle";
constexpr std::string_view kHaushaltsstelleField = "Haushaltsstelle";
constexpr std::string_view kActivityType = "TimeEntryActivity";

using detail::api;
using detail::subsystem;

}  // namespace

ProjektHandle::ProjektHandle(werkmolch_openproject::OpenProjectHandle openproject,
                             std::optional<werkmolch_openproject_db::OpenProjectDbHandle> db,
                             std::uint64_t project_id, BauhofConfig bauhof)
    : openproject_(std::move(openproject)),
      work_package_type_(werkmolch_openproject::OpenProjectLink::from_href(
          werkmolch_openproject::kWorkPackageTypeHref)),
      db_(std::move(db)),
      project_id_(project_id),
      bauhof_(bauhof) {}

void ProjektHandle::connect_database(const werkmolch_openproject_db::OpenProjectDbConfig& config) {
  db_ = subsystem([&] { return werkmolch_openproject_db::OpenProjectDbHandle::connect(config); });
}

werkmolch_openproject::CustomField ProjektHandle::haushaltsstelle_field(
    std::uint64_t project_id) const {
  return api([&] {
    return openproject_.custom_field_id_by_name(kHaushaltsstelleField, work_package_type_,
                                                project_id);
  });
}

const werkmolch_openproject_db::OpenProjectDbHandle& ProjektHandle::database() const {
  if (!db_) {
    throw ProjektHandleError(ProjektHandleError::MissingDatabase{});
  }
  return *db_;
}

std::vector<Haushaltsstelle> ProjektHandle::haushaltsstellen() const {
  const auto field = haushaltsstelle_field(project_id_);
  const auto values =
      api([&] { return openproject_.custom_field_values(work_package_type_, field, project_id_); });
  std::vector<Haushaltsstelle> lines;
  lines.reserve(values.size());
  for (const auto& [href, title] : values) {
    lines.push_back({title});
  }
  return lines;
}

std::string ProjektHandle::ensure_haushaltsstelle_option(Haushaltsstelle line,
                                                         std::uint64_t project_id) const {
  const auto field = haushaltsstelle_field(project_id);
  const auto& db = database();
  const std::string prefix = fmt::format("{} ", line.first_word());
  auto id = subsystem([&] { return db.get_custom_option_id_by_prefix(field, prefix); });
  if (!id) {
    LOG_DEBUG(kTarget, "Adding Haushaltsstelle {} to OpenProject Database.", line);
    id = subsystem([&] { return db.add_custom_option_for_field(field, line.text); });
  }
  return fmt::format("/api/v3/custom_options/{}", *id);
}

void ProjektHandle::rename_haushaltsstelle(Haushaltsstelle old, Haushaltsstelle new_line) const {
  const auto field = haushaltsstelle_field(project_id_);
  const auto& db = database();
  subsystem([&] { db.rename_custom_option(field, old.text, new_line.text); });
}

std::vector<Taetigkeit> ProjektHandle::taetigkeiten() const {
  const auto& db = database();
  auto rows = subsystem([&] { return db.fetch_enum_values(kActivityType); });
  std::vector<Taetigkeit> activities;
  activities.reserve(rows.size());
  for (auto& [name, active] : rows) {
    activities.push_back({std::move(name), active});
  }
  return activities;
}

void ProjektHandle::add_taetigkeit(Taetigkeit activity) const {
  const auto& db = database();
  subsystem([&] { db.add_enum_value(activity.text, kActivityType, activity.is_active); });
}

void ProjektHandle::update_taetigkeit(Taetigkeit old, Taetigkeit new_activity) const {
  const auto& db = database();
  subsystem(
      [&] { db.update_enum(new_activity.is_active, new_activity.text, old.text, kActivityType); });
}

}  // namespace bauhof
