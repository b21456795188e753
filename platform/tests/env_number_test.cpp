#include <platform/env_number.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

TEST(PositiveNumberFromEnvTest, OnlyPositiveWholeNumbersThatFitCount) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> number;
  };
  const Case cases[] = {
      {"300", 300},
      {"1", 1},
      {"18446744073709551615", 18446744073709551615ULL},
      {"18446744073709551616", std::nullopt},  // beyond 64 bits
      {"0", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5s", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
  };
  constexpr const char* kName = "WERKMOLCH_TEST_POSITIVE_NUMBER";
  for (const auto& c : cases) {
    ::setenv(kName, c.text, 1);
    EXPECT_EQ(positive_number_from_env(kName), c.number) << '"' << c.text << '"';
  }
  ::unsetenv(kName);
  EXPECT_EQ(positive_number_from_env(kName), std::nullopt);
}

}  // namespace
}  // namespace platform
