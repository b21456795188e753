#include <platform/error.hpp>

#include <gtest/gtest.h>

namespace {

class FakeComponentError : public platform::ComponentError {
 public:
  FakeComponentError(std::string text, std::vector<std::string> causes)
      : text_(std::move(text)), causes_(std::move(causes)) {}
  std::string text() const override { return text_; }
  std::vector<std::string> causes() const override { return causes_; }

 private:
  std::string text_;
  std::vector<std::string> causes_;
};

TEST(ErrorTest, LongFormWithoutCauses) {
  EXPECT_EQ(platform::Error("it broke").long_form(), "it broke");
}

TEST(ErrorTest, LongFormWithOneCauseIndentsFourBlanks) {
  auto error = platform::Error::context("outer", FakeComponentError("inner\nsecond line", {}));
  EXPECT_EQ(error.long_form(), "outer\n\nCaused by:\n    inner\n    second line");
}

TEST(ErrorTest, LongFormNumbersTwoOrMoreCauses) {
  auto error = platform::Error::context("top", FakeComponentError("a", {"b", "c\nd"}));
  EXPECT_EQ(error.long_form(), "top\n\nCaused by:\n    0: a\n    1: b\n    2: c\n       d");
}

TEST(ErrorTest, ContextOnGeneralValueKeepsChain) {
  auto error = platform::Error::from(FakeComponentError("first", {"root"}));
  auto wrapped = std::move(error).with_context("second");
  EXPECT_EQ(wrapped.message(), "second");
  EXPECT_EQ(wrapped.causes(), (std::vector<std::string>{"first", "root"}));
}

TEST(ErrorTest, GeneralValueAsCauseShowsMessageThenItsCauses) {
  auto inner = platform::Error::context("middle", FakeComponentError("root", {}));
  auto outer = platform::Error::context("outer", inner);
  EXPECT_EQ(outer.causes(), (std::vector<std::string>{"middle", "root"}));
}

TEST(ErrorTest, BacktraceCaptureDecision) {
  struct Case {
    std::optional<std::string> lib;
    std::optional<std::string> general;
    bool expected;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, false},
      {std::nullopt, "1", true},
      {std::nullopt, "0", false},
      {"0", "1", false},
      {"1", "0", true},
      {"full", std::nullopt, true},
      {"\xff", "1", true},
      {"\xff", std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::backtrace_capture_decision(c.lib, c.general), c.expected)
        << c.lib.value_or("<unset>") << " / " << c.general.value_or("<unset>");
  }
}

}  // namespace
