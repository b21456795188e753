#include <platform/form_urlencoded.hpp>

#include <gtest/gtest.h>

namespace {

TEST(FormUrlencodedTest, EncodesByteByByte) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", ""},
      {"AZaz09*-._", "AZaz09*-._"},
      {"a b&c", "a+b%26c"},
      {"~!'()+=/?#%", "%7E%21%27%28%29%2B%3D%2F%3F%23%25"},
      {"[{\"x\":\"<>d\"}]", "%5B%7B%22x%22%3A%22%3C%3Ed%22%7D%5D"},
      {"ä€", "%C3%A4%E2%82%AC"},
      {std::string("\0\n\x7f\xff", 4), "%00%0A%7F%FF"},
  };
  for (const auto& [text, encoded] : cases) {
    EXPECT_EQ(platform::form_urlencode(text), encoded) << text;
  }
}

TEST(FormUrlencodedTest, JoinsPairs) {
  EXPECT_EQ(platform::form_urlencode_pairs({}), "");
  EXPECT_EQ(platform::form_urlencode_pairs({{"offset", "1"}, {"a b", ""}}), "offset=1&a+b=");
}

}  // namespace
