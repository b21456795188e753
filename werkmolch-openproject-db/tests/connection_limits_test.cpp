// OpenProjectDbHandle under real conditions against the throwaway cluster: a client encoding
// forced to LATIN1, a lock held by another session, a server that never answers and a server
// process stopped in the middle of a statement.
#include <werkmolch_openproject_db/handle.hpp>

#include "db_test_support.hpp"

#include <scoped_env.hpp>

#include <arpa/inet.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>

namespace werkmolch_openproject_db {
namespace {

using pgtest::Rows;
using pgtest::ScratchDatabase;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

constexpr const char* kActivity = "TimeEntryActivity";

// Each way a client encoding other than UTF-8 can be forced on a connection.
struct ForcedEncoding {
  const char* name;
  std::function<void(const ScratchDatabase&, fakes::ScopedEnv&)> force;
};

TEST(DbEncodingTest, TextsKeepTheirUtf8BytesWhateverForcesLatin1) {
  const std::vector<ForcedEncoding> ways{
      {"PGCLIENTENCODING", [](const ScratchDatabase&,
                              fakes::ScopedEnv& env) { env.set("PGCLIENTENCODING", "LATIN1"); }},
      {"role setting in the database",
       [](const ScratchDatabase& db, fakes::ScopedEnv&) {
         db.exec(fmt::format("ALTER ROLE {} IN DATABASE {} SET client_encoding = 'LATIN1'",
                             pgtest::Cluster::get().user, db.name()));
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ScratchDatabase db;
    db.exec(
        "INSERT INTO enumerations (name, type, created_at, updated_at) VALUES ('001: Mähen', "
        "'TimeEntryActivity', now(), now())");
    std::optional<OpenProjectDbHandle> handle;
    {
      fakes::ScopedEnv env;
      way.force(db, env);
      handle.emplace(OpenProjectDbHandle::connect(config_for(db)));
    }
    EXPECT_THAT(handle->fetch_enum_values(kActivity), ElementsAre(Pair("001: Mähen", true)));
    handle->update_enum(true, "001: Mähen und Kehren", "001: Mähen", kActivity);
    handle->add_enum_value("002: Straße", kActivity, true);
    EXPECT_EQ(
        db.query("SELECT encode(convert_to(name, 'UTF8'), 'hex') FROM enumerations ORDER "
                 "BY id"),
        (Rows{{"3030313a204dc3a468656e20756e64204b656872656e"}, {"3030323a2053747261c39f65"}}));
  }
}

// A listening socket whose connections nobody ever answers.
class SilentServer {
 public:
  SilentServer() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(fd_, 8) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(fd_); }
  std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

TEST(DbLimitsTest, ConnectingToAServerThatNeverAnswersGivesUp) {
  const SilentServer server;
  fakes::ScopedEnv env;
  env.set("WERKMOLCH_DB_TIMEOUT", "2");
  OpenProjectDbConfig config{"openproject", "werkmolch", "secret", "127.0.0.1", server.port()};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THAT(error_chain([&] { OpenProjectDbHandle::connect(config); }),
              ElementsAre(HasSubstr("timeout expired")));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
}

class DbLockTest : public ::testing::Test {
 protected:
  DbLockTest() {
    env_.set("WERKMOLCH_DB_TIMEOUT", "2");
    db_.exec(
        "INSERT INTO enumerations (name, type, created_at, updated_at) VALUES ('a', "
        "'TimeEntryActivity', now(), now())");
    handle_.emplace(OpenProjectDbHandle::connect(config_for(db_)));
    lock_.emplace(db_, "SELECT * FROM enumerations WHERE name = 'a' FOR UPDATE");
  }
  Rows names() const { return db_.query("SELECT name, active FROM enumerations ORDER BY id"); }

  fakes::ScopedEnv env_;
  ScratchDatabase db_;
  std::optional<OpenProjectDbHandle> handle_;
  std::optional<pgtest::HeldLock> lock_;
};

TEST_F(DbLockTest, StatementWaitingForALockEndsAtTheBoundAndChangesNothing) {
  EXPECT_THAT(error_chain([&] { handle_->update_enum(false, "b", "a", kActivity); }),
              ElementsAre("In function update_enum(...)",
                          HasSubstr("canceling statement due to statement timeout")));
  lock_->release();
  EXPECT_EQ(names(), (Rows{{"a", "t"}}));
  // The connection stays usable: the failed statement left no transaction open.
  handle_->update_enum(false, "c", "a", kActivity);
  EXPECT_EQ(names(), (Rows{{"c", "f"}}));
}

TEST_F(DbLockTest, StoppedServerIsGivenUpAndTheStatementNeverLands) {
  auto update = std::async(std::launch::async, [&] {
    return error_chain([&] { handle_->update_enum(false, "b", "a", kActivity); });
  });
  const int server = pgtest::wait_for_lock_waiter(db_);
  ASSERT_EQ(kill(server, SIGSTOP), 0);
  lock_->release();
  const auto chain = update.get();
  kill(server, SIGCONT);
  EXPECT_THAT(chain, ElementsAre("In function update_enum(...)",
                                 "the database server did not answer within 7 seconds"));
  // Once the server runs again, the statement finds its lock free, but nobody commits it.
  pgtest::wait_for_no_session(db_);
  EXPECT_EQ(names(), (Rows{{"a", "t"}}));
  EXPECT_THAT(
      error_chain([&] { handle_->fetch_enum_values(kActivity); }),
      ElementsAre("In function fetch_enum_values(\"TimeEntryActivity\")", "connection closed"));
}

}  // namespace
}  // namespace werkmolch_openproject_db
