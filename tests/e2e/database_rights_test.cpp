// The rights a depot's database user needs, as the README lists them: a role that has only
// those (and none of the defaults every role has on a new database) runs each writing
// subcommand with --apply to its end.
#include "support/base_data_depot.hpp"
#include "support/openproject_cli.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace e2e {
namespace {

using pgtest::Rows;

class DatabaseRightsTest : public ::testing::Test {
 protected:
  DatabaseRightsTest() {
    const auto& db = depot_.db();
    // What every role may do by default is taken away, so the grants below are all it has.
    db.exec(fmt::format("REVOKE ALL ON DATABASE {} FROM PUBLIC", db.name()));
    db.exec("REVOKE ALL ON SCHEMA public FROM PUBLIC");
    for (const auto& grant : {
             fmt::format("GRANT CONNECT ON DATABASE {} TO {}", db.name(), role_.name()),
             fmt::format("GRANT USAGE ON SCHEMA public TO {}", role_.name()),
             fmt::format("GRANT SELECT, INSERT, UPDATE ON enumerations, custom_options TO {}",
                         role_.name()),
             fmt::format("GRANT USAGE ON SEQUENCE enumerations_id_seq, custom_options_id_seq TO {}",
                         role_.name()),
         }) {
      db.exec(grant);
    }
  }

  ProcessResult run_as_role(const std::vector<std::string>& args) const {
    return depot_.run(args, true, std::nullopt, role_.config_json(depot_.db()));
  }

  // Declared first, so the role is dropped after the database it has rights on.
  pgtest::ScratchRole role_;
  BaseDataDepot depot_;
};

TEST_F(DatabaseRightsTest, TheListedGrantsSufficeForEveryWritingRun) {
  depot_.db().exec(
      "INSERT INTO enumerations (name, position, type, active, created_at, updated_at) VALUES "
      "('009: Alt', 1, 'TimeEntryActivity', true, now(), now())");
  depot_.db().exec(
      "INSERT INTO custom_options (custom_field_id, position, value) VALUES (12, 1, '4711 Alt')");
  depot_.set_grist_rows("Taetigkeiten", {{{"Taetigkeits_ID", 5}, {"Text", "Mähen"}}});
  depot_.set_grist_rows("Haushaltstellen_Kostenstellen",
                        {{{"Haushaltstelle_Kostenstelle", "4711"},
                          {"Text", "Neu"},
                          {"Verfugungsberechtigt", "Tiefbau"},
                          {"Berechtigte_Sachgebiete", {"L", "Straßen"}}}});
  // Booked on a budget line that no option bears yet, so its creation inserts one.
  depot_.set_grist_rows("Dauerauftraege", {{{"Dauerauftrag_ID", 7},
                                            {"Haushaltsstelle_id", "77777"},
                                            {"Text", "Rasenmähen"},
                                            {"Sachgebiet", nullptr},
                                            {"Projektzuordnung", "Bauhof"},
                                            {"Von_Jahr", 2025},
                                            {"Bis_Jahr", 2025}}});

  const auto activities = run_as_role({"sync-taetigkeiten", "--project", "bauhof", "--apply"});
  EXPECT_EQ(activities.exit_status, 0) << activities.err;
  const auto budget_lines = run_as_role({"sync-hhst", "--project", "bauhof", "--apply"});
  EXPECT_EQ(budget_lines.exit_status, 0) << budget_lines.err;
  const auto standing_orders = run_as_role({"create-dauerauftraege", "--year", "2025", "--apply"});
  EXPECT_EQ(standing_orders.exit_status, 0) << standing_orders.err;

  EXPECT_EQ(depot_.db().query("SELECT name, active FROM enumerations ORDER BY id"),
            (Rows{{"009: Alt", "f"}, {"005: Mähen", "t"}}));
  EXPECT_EQ(depot_.db().query("SELECT value FROM custom_options ORDER BY id"),
            (Rows{{"4711 Neu"},
                  {"intern Interne Verrechnung"},
                  {"rechnungstellung Rechnungstellung an Extern"},
                  {"77777"}}));
  ASSERT_EQ(depot_.openproject().created_work_packages().size(), 1u);
  EXPECT_EQ(depot_.openproject().created_work_packages()[0]["subject"], "DA2025_007: Rasenmähen");
}

// Without the sequences' grant, a new row cannot get its id: the role must have it.
TEST_F(DatabaseRightsTest, WithoutTheSequenceGrantAnInsertIsRefusedByTheServer) {
  depot_.db().exec(fmt::format(
      "REVOKE USAGE ON SEQUENCE enumerations_id_seq, custom_options_id_seq FROM {}", role_.name()));
  depot_.set_grist_rows("Taetigkeiten", {{{"Taetigkeits_ID", 5}, {"Text", "Mähen"}}});
  const auto result = run_as_role({"sync-taetigkeiten", "--project", "bauhof", "--apply"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.err.find("permission denied for sequence enumerations_id_seq"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(depot_.db().query("SELECT name FROM enumerations"), Rows{});
}

}  // namespace
}  // namespace e2e
