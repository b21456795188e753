/*
 * Checks the logger's line layout, colour choice, global set-up and the LOG_* macros. format_line
 * builds one record line from a level, target, message, instant and colour flag. init installs a
 * filter spec, using a default chosen by the verbose flag when no spec is given, plus a colour
 * style. After init, the macros write passing records to standard error. init replaces global
 * state, so each logging test calls it first, and captured output has its timestamps masked so
 * lines compare exactly.
 */
#include <platform/log.hpp>

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <cstdlib>
#include <thread>

namespace {

using platform::log::Level;
using namespace std::chrono_literals;

// A fixed instant, so the timestamp format_line prints is known in advance.
constexpr auto kWhen = std::chrono::sys_days{std::chrono::year{2023} / 1 / 11} + 12h + 34min + 56s;

// Standard error of `body` with every timestamp replaced by "<TS>".
template <typename Body>
std::string captured_stderr(Body body) {
  testing::internal::CaptureStderr();
  body();
  std::string text = testing::internal::GetCapturedStderr();
  // Replaces only the bracketed UTC timestamp and its following space at the start of each record,
  // leaving the rest of the line to compare exactly.
  RE2::GlobalReplace(&text, R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ )", "[<TS> ");
  return text;
}

// Counts how often it is formatted, to show whether a log site built its message.
struct Counted {
  // Points at a counter owned by the test, so the count survives copies of the argument.
  int* count;
};

}  // namespace

template <>
struct fmt::formatter<Counted> : fmt::formatter<int> {
  // Each formatting bumps the counter and prints the new value. An output of "2" therefore means
  // the message was built twice.
  auto format(const Counted& c, format_context& ctx) const {
    return fmt::formatter<int>::format(++*c.count, ctx);
  }
};

namespace {

// Level names are padded to five characters. Every line after a newline is indented four spaces,
// even empty ones. A message ending in a newline gets an indented empty last line.
TEST(LogLineTest, LayoutPadsLevelAndIndentsFurtherLines) {
  struct Case {
    Level level;
    std::string message;
    std::string expected;
  };
  const Case cases[] = {
      {Level::Info, "hello", "[2023-01-11T12:34:56Z INFO  werkmolch_cli] hello\n"},
      {Level::Error, "bad", "[2023-01-11T12:34:56Z ERROR werkmolch_cli] bad\n"},
      {Level::Warn, "", "[2023-01-11T12:34:56Z WARN  werkmolch_cli] \n"},
      {Level::Trace, "a\nb\n\nc",
       "[2023-01-11T12:34:56Z TRACE werkmolch_cli] a\n    b\n    \n    c\n"},
      {Level::Debug, "end\n", "[2023-01-11T12:34:56Z DEBUG werkmolch_cli] end\n    \n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::log::format_line(c.level, "werkmolch_cli", c.message, kWhen, false),
              c.expected);
  }
}

// The escape codes surround the padded level name, so the padding space of "WARN " sits inside the
// colour.
TEST(LogLineTest, ColourWrapsOnlyTheLevelName) {
  EXPECT_EQ(platform::log::format_line(Level::Warn, "t", "m", kWhen, true),
            "[2023-01-11T12:34:56Z \x1b[33mWARN \x1b[0m t] m\n");
  EXPECT_EQ(platform::log::format_line(Level::Error, "t", "m", kWhen, true),
            "[2023-01-11T12:34:56Z \x1b[1;31mERROR\x1b[0m t] m\n");
}

// The style is compared case-sensitively, so "Always" does not force colour. "auto" and an unset
// style follow the terminal flag.
TEST(LogLineTest, StyleChoosesColour) {
  EXPECT_TRUE(platform::log::use_colour("always", false));
  EXPECT_FALSE(platform::log::use_colour("never", true));
  EXPECT_TRUE(platform::log::use_colour("auto", true));
  EXPECT_FALSE(platform::log::use_colour("Always", false));
  EXPECT_TRUE(platform::log::use_colour(std::nullopt, true));
  EXPECT_FALSE(platform::log::use_colour(std::nullopt, false));
}

// "noisy=error" also governs "noisy::inner" through prefix matching, so its warning is dropped
// while the error for "noisy" passes.
TEST(LoggerTest, WritesPassingRecordsToStderr) {
  platform::log::init("info,noisy=error", false, "never");
  const auto out = captured_stderr([] {
    LOG_INFO("werkmolch_cli", "shown {}", 1);
    LOG_WARN("noisy::inner", "hidden by target");
    LOG_DEBUG("werkmolch_cli", "hidden by level");
    LOG_ERROR("noisy", "two\nlines");
  });
  EXPECT_EQ(out, "[<TS> INFO  werkmolch_cli] shown 1\n[<TS> ERROR noisy] two\n    lines\n");
}

TEST(LoggerTest, AlwaysStyleColoursEvenWithoutTerminal) {
  platform::log::init("info", false, "always");
  const auto out = captured_stderr([] { LOG_INFO("t", "m"); });
  EXPECT_EQ(out, "[<TS> \x1b[32mINFO \x1b[0m t] m\n");
}

TEST(LoggerTest, MessagePatternFiltersWrittenRecords) {
  // The pattern is anchored with ^, so a message that only contains "keep" later on is dropped.
  platform::log::init("debug/^keep", false, "never");
  const auto out = captured_stderr([] {
    LOG_DEBUG("t", "keep this");
    LOG_DEBUG("t", "drop, keep");
  });
  EXPECT_EQ(out, "[<TS> DEBUG t] keep this\n");
}

TEST(LoggerTest, DefaultFilterAndMaximumLevel) {
  struct Case {
    std::optional<std::string> filter;
    bool verbose;
    Level expected;
  };
  // Without a filter, the verbose flag picks info or trace. Any given filter, even an empty one,
  // ignores the flag, and "" yields the error default.
  const Case cases[] = {
      {std::nullopt, false, Level::Info}, {std::nullopt, true, Level::Trace},
      {"", true, Level::Error},           {"warn", true, Level::Warn},
      {"off", false, Level::Off},         {"a=debug,b=trace", false, Level::Trace},
  };
  for (const auto& c : cases) {
    platform::log::init(c.filter, c.verbose, "never");
    // The maximum is kept as an atomic int holding the level's integer value.
    EXPECT_EQ(platform::log::detail::max_level.load(), static_cast<int>(c.expected))
        << c.filter.value_or("(unset)");
  }
}

TEST(LoggerTest, FilterVariableThatIsNotUtf8CountsAsUnset) {
  ::setenv(platform::log::kFilterVariable, "\xff", 1);
  platform::log::init_from_env(true);
  ::unsetenv(platform::log::kFilterVariable);
  EXPECT_TRUE(platform::log::enabled(Level::Trace));
}

TEST(LoggerTest, UnusableDirectiveWarnsAndTheRestStays) {
  // The unusable level is reported on standard error during init, and the info default stays in
  // force.
  const auto out =
      captured_stderr([] { platform::log::init("info,werkmolch_cli=verbose", false, "never"); });
  EXPECT_EQ(out, "warning: invalid logging spec 'verbose', ignoring it\n");
  EXPECT_TRUE(platform::log::enabled(Level::Info));
  EXPECT_FALSE(platform::log::enabled(Level::Debug));
}

// The maximum here is info. The debug site stays below it and never formats its arguments. The
// first info site formats its message even though b=warn then drops the record. Only the second
// info site prints, showing count 2.
TEST(LoggerTest, SiteAboveMaximumLevelFormatsNothing) {
  platform::log::init("a=info,b=warn", false, "never");
  int count = 0;
  const auto out = captured_stderr([&] {
    LOG_DEBUG("a", "{}", Counted{&count});
    EXPECT_EQ(count, 0);
    // At or below the maximum the message is built even if the target's directive drops it.
    LOG_INFO("b", "{}", Counted{&count});
    EXPECT_EQ(count, 1);
    LOG_INFO("a", "{}", Counted{&count});
    EXPECT_EQ(count, 2);
  });
  EXPECT_EQ(out, "[<TS> INFO  a] 2\n");
}

// Four threads each write 50 records, 200 in total. Each line must be the masked 15-character
// prefix, the thread digit, a space and the 3000-byte payload, which is 17 + 3000 characters. A
// torn or merged line changes the length or the ends checked.
TEST(LoggerTest, ConcurrentRecordsStayWhole) {
  platform::log::init("info", false, "never");
  const std::string payload(3000, 'x');
  const auto out = captured_stderr([&] {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&payload, t] {
        for (int i = 0; i < 50; ++i) {
          LOG_INFO("t", "{} {}", t, payload);
        }
      });
    }
  });
  std::string_view rest = out;
  int lines = 0;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    ASSERT_NE(end, std::string_view::npos);
    const auto line = rest.substr(0, end);
    EXPECT_TRUE(line.starts_with("[<TS> INFO  t] ") && line.ends_with(" " + payload) &&
                line.size() == 17 + payload.size())
        << line.substr(0, 40);
    rest.remove_prefix(end + 1);
    ++lines;
  }
  EXPECT_EQ(lines, 200);
}

}  // namespace
