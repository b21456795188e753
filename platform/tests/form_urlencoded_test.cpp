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

TEST(FormUrlencodedTest, AppendsPairsToTheQuery) {
  struct Case {
    std::string url;
    platform::QueryPairs pairs;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"http://h/api/v3/projects", {}, "http://h/api/v3/projects"},
      {"http://h/p", {{"offset", "0"}}, "http://h/p?offset=0"},
      {"http://h/p?a=1", {{"offset", "2"}}, "http://h/p?a=1&offset=2"},
      {"http://h/p?", {{"offset", "2"}}, "http://h/p?offset=2"},
      {"http://h/p?a=1&", {{"b", "2"}}, "http://h/p?a=1&&b=2"},
      {"http://h/p#frag",
       {{"offset", "1"}, {"filters", "a b&c"}},
       "http://h/p?offset=1&filters=a+b%26c#frag"},
      {"http://h/p?a=1#f?g", {{"b", "2"}}, "http://h/p?a=1&b=2#f?g"},
      {"http://h/p#f?g", {{"b", "2"}}, "http://h/p?b=2#f?g"},
  };
  for (const auto& c : cases) {
    std::string url = c.url;
    platform::append_query_pairs(url, c.pairs);
    EXPECT_EQ(url, c.expected) << c.url;
  }
}

}  // namespace
