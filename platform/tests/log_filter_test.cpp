/*
 * Checks how Filter::parse turns a comma-separated logging spec into level directives with an
 * optional target, what max_level reports, and how matches applies them to a record. Unusable
 * parts are appended as messages to a caller-supplied list instead of thrown. The stored directive
 * order decides matching: the directive whose target is the longest prefix of the record's target
 * wins. An optional regex after '/' is searched in the message.
 */
#include <platform/log_filter.hpp>

#include <gtest/gtest.h>

namespace {

using platform::log::Directive;
using platform::log::Filter;
using platform::log::Level;

// An empty spec leaves one untargeted error-level directive. A bare level name sets the default,
// and a bare name or "a=" gives a target at trace. A repeated target keeps only its later
// directive, at the later position. A bad level drops only its own directive; when nothing
// remains, the error default is used. More than one '/' rejects the whole spec. A bad regex is
// reported while its level stays.
TEST(LogFilterTest, ParsesDirectivesAndReportsUnusableOnes) {
  struct Case {
    std::string spec;
    std::vector<Directive> directives;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"", {{std::nullopt, Level::Error}}, {}},
      {"off", {{std::nullopt, Level::Off}}, {}},
      {"DeBuG", {{std::nullopt, Level::Debug}}, {}},
      {"werkmolch_cli", {{"werkmolch_cli", Level::Trace}}, {}},
      {"a=", {{"a", Level::Trace}}, {}},
      {" a=WARN , ,b ", {{"a", Level::Warn}, {"b", Level::Trace}}, {}},
      // Searched from the back: longer targets later, equal lengths in the given order.
      {"long_target=info,info,x=debug",
       {{std::nullopt, Level::Info}, {"x", Level::Debug}, {"long_target", Level::Info}},
       {}},
      {"a=info,b=warn,a=debug", {{"b", Level::Warn}, {"a", Level::Debug}}, {}},
      {"info,werkmolch_cli=verbose",
       {{std::nullopt, Level::Info}},
       {"invalid logging spec 'verbose'"}},
      {"a=b=c", {{std::nullopt, Level::Error}}, {"invalid logging spec 'a=b=c'"}},
      {"debug/x/y",
       {{std::nullopt, Level::Error}},
       {"invalid logging spec 'debug/x/y' (too many '/'s)"}},
      {"info/(", {{std::nullopt, Level::Info}}, {"invalid regex filter - missing ): ("}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    // Problems are collected here, so parsing always yields a usable filter.
    const auto filter = Filter::parse(c.spec, problems);
    EXPECT_EQ(filter.directives(), c.directives) << c.spec;
    EXPECT_EQ(problems, c.problems) << c.spec;
  }
}

// In "a=trace,a=warn" the later repeat replaces the earlier, so warn is the maximum. "x=nope"
// keeps only the error default.
TEST(LogFilterTest, MaxLevelIsTheMostVerboseDirective) {
  struct Case {
    std::string spec;
    Level expected;
  };
  const Case cases[] = {
      {"", Level::Error},  {"off", Level::Off},      {"warn,a=debug", Level::Debug},
      {"a", Level::Trace}, {"x=nope", Level::Error}, {"a=trace,a=warn", Level::Warn},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    EXPECT_EQ(Filter::parse(c.spec, problems).max_level(), c.expected) << c.spec;
  }
}

// A spec with only targeted directives drops records whose target none of them prefixes. "x=bogus"
// keeps the error default, so an error record passes while a warn record for target x does not. A
// rejected regex ("(") and a rejected whole spec ("a/b") both leave no message pattern. The regex
// is searched anywhere in the message unless anchored, so "fo+ ba[rz]" matches inside "say foo baz
// now".
TEST(LogFilterTest, MatchesRecordsByLongestTargetPrefixAndMessagePattern) {
  struct Case {
    std::string spec;
    Level level;
    std::string target;
    std::string message;
    bool expected;
  };
  const Case cases[] = {
      {"info", Level::Info, "werkmolch_cli", "m", true},
      {"info", Level::Debug, "werkmolch_cli", "m", false},
      {"", Level::Error, "any", "m", true},
      {"", Level::Warn, "any", "m", false},
      {"off", Level::Error, "any", "m", false},
      // The prefix is textual, not by module path segment.
      {"werkmolch=debug,werkmolch_cli=warn", Level::Debug, "werkmolch_openproject::handle", "m",
       true},
      {"werkmolch=debug,werkmolch_cli=warn", Level::Info, "werkmolch_cli::cmd::request", "m",
       false},
      {"werkmolch_cli=warn,werkmolch=debug", Level::Info, "werkmolch_cli", "m", false},
      {"werkmolch_cli", Level::Trace, "werkmolch_cli::cmd", "m", true},
      {"werkmolch_cli=trace", Level::Error, "bauhof::projekt_handle", "m", false},
      // Of two equally long targets (here none and the empty one) the later one decides.
      {"info,=debug", Level::Debug, "t", "m", true},
      {"=debug,info", Level::Debug, "t", "m", false},
      {"x=bogus", Level::Error, "t", "m", true},
      {"x=bogus", Level::Warn, "x", "m", false},
      {"info/fo+ ba[rz]", Level::Info, "t", "say foo baz now", true},
      {"info/fo+ ba[rz]", Level::Info, "t", "say fo bar", true},
      {"info/fo+ ba[rz]", Level::Info, "t", "say bar", false},
      {"info/fo+ ba[rz]", Level::Debug, "t", "foo bar", false},
      {"info/^$", Level::Info, "t", "", true},
      {"info/(", Level::Info, "t", "anything", true},
      {"trace/a/b", Level::Error, "t", "anything", true},
      {"trace/a/b", Level::Warn, "t", "a", false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    const auto filter = Filter::parse(c.spec, problems);
    EXPECT_EQ(filter.matches(c.level, c.target, c.message), c.expected)
        << c.spec << " / " << c.target << " / " << c.message;
  }
}

TEST(LogFilterTest, LevelNamesAnyCase) {
  // Level names match in any letter case, but aliases such as "warning", numbers and the empty
  // string are refused.
  EXPECT_EQ(platform::log::parse_level("TRACE"), Level::Trace);
  EXPECT_EQ(platform::log::parse_level("Off"), Level::Off);
  EXPECT_EQ(platform::log::parse_level("warning"), std::nullopt);
  EXPECT_EQ(platform::log::parse_level("3"), std::nullopt);
  EXPECT_EQ(platform::log::parse_level(""), std::nullopt);
}

}  // namespace
