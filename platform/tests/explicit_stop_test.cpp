#include <platform/output.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Released {
  bool* flag;
  ~Released() { *flag = true; }
};

// The stop unwinds like any exception: what the subcommand holds is released on the way out,
// and the value carries the target and the line for `run_main`.
TEST(ExplicitStopTest, UnwindsWithTargetAndMessage) {
  bool released = false;
  try {
    Released guard{&released};
    platform::explicit_stop("werkmolch_cli::cmd::request", "Problem parsing the json payload: x");
    FAIL() << "explicit_stop returned";
  } catch (const platform::ExplicitStop& stop) {
    EXPECT_TRUE(released);
    EXPECT_EQ(stop.target(), "werkmolch_cli::cmd::request");
    EXPECT_EQ(stop.message(), "Problem parsing the json payload: x");
    EXPECT_EQ(stop.finish(), 1);
  }
}

// No handler for errors inside a subcommand may take the stop for an error.
TEST(ExplicitStopTest, IsNoStandardException) {
  EXPECT_THROW(
      {
        try {
          platform::explicit_stop("t", "m");
        } catch (const std::exception&) {
          ADD_FAILURE() << "caught as std::exception";
        }
      },
      platform::ExplicitStop);
}

}  // namespace
