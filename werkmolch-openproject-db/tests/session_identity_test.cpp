// What the server knows of the program's sessions: their name in pg_stat_activity and the TCP
// keepalives that end a session whose client is gone, whatever the environment says.
#include <werkmolch_openproject_db/handle.hpp>

#include "../src/connection_settings.hpp"
#include "db_test_support.hpp"

#include <scoped_env.hpp>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include <string>

namespace werkmolch_openproject_db {
namespace {

using pgtest::Rows;

// Environment values that would give a libpq session another name and the system's keepalives.
void set_competing_environment(fakes::ScopedEnv& env) {
  env.set("PGAPPNAME", "someone-else");
  env.set("PGOPTIONS",
          "-c tcp_keepalives_idle=7200 -c tcp_user_timeout=0 -c application_name=someone-else");
}

TEST(SessionIdentityTest, HandleSessionShowsTheProgramsName) {
  pgtest::ScratchDatabase db;
  fakes::ScopedEnv env;
  set_competing_environment(env);
  const auto handle = OpenProjectDbHandle::connect(config_for(db));
  EXPECT_EQ(db.query(fmt::format("SELECT application_name FROM pg_stat_activity WHERE datname = "
                                 "'{}' AND usename = '{}'",
                                 db.name(), pgtest::Cluster::get().user)),
            (Rows{{"werkmolch-cli"}}));
}

TEST(SessionIdentityTest, ServerSendsKeepalivesThatEndADeadSessionWithinMinutes) {
  pgtest::ScratchDatabase db;
  fakes::ScopedEnv env;
  set_competing_environment(env);
  pqxx::connection connection(connection_string(config_for(db), DbLimits{}));
  pqxx::nontransaction transaction(connection);
  const auto show = [&](const char* setting) {
    return transaction
        .exec1(fmt::format("SELECT setting FROM pg_settings WHERE name = '{}'", setting))[0]
        .as<std::string>();
  };
  EXPECT_EQ(show("tcp_keepalives_idle"), "60");
  EXPECT_EQ(show("tcp_keepalives_interval"), "10");
  EXPECT_EQ(show("tcp_keepalives_count"), "6");
  EXPECT_EQ(show("tcp_user_timeout"), "120000");
  EXPECT_EQ(show("application_name"), "werkmolch-cli");
}

}  // namespace
}  // namespace werkmolch_openproject_db
