#include <platform/form_urlencoded.hpp>
#include <platform/json_reader.hpp>
#include <platform/url.hpp>

#include <gtest/gtest.h>

namespace {

using platform::Url;
using platform::UrlError;

std::string parsed(std::string_view text) {
  try {
    return Url::parse(text).text();
  } catch (const UrlError& error) {
    return "error: " + error.text();
  }
}

std::string joined(std::string_view base, std::string_view reference) {
  try {
    return Url::parse(base).join(reference).text();
  } catch (const UrlError& error) {
    return "error: " + error.text();
  }
}

TEST(UrlTest, ParsesAndNormalises) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://h", "http://h/"},
      {"HTTPS://Host.Example:443/a/../b?q=1#f", "https://host.example/b?q=1#f"},
      {"http://h:8080/x", "http://h:8080/x"},
      {"  http://h/a\tb \n", "http://h/ab"},
      {"\x7fhttp://h/a\x7f", "http://h/a"},
      {"http://h/a b?x=ä", "http://h/a%20b?x=%C3%A4"},
      {"http://h/a%20b", "http://h/a%20b"},
      {"http://[::1]:3000/api", "http://[::1]:3000/api"},
      {"http://user:pw@h/", "http://user:pw@h/"},
      {"ftp://h/file", "ftp://h/file"},
      {"openproject.example.com/api", "error: relative URL without a base"},
      {"", "error: relative URL without a base"},
      {"/api/v3", "error: relative URL without a base"},
      {"http://h:65536/", "error: invalid port number"},
      {"http://h:-1/", "error: invalid port number"},
      {"http://", "error: empty host"},
      {"http://[zz]/", "error: invalid IPv6 address"},
      {"nosuchscheme://h/", "error: unsupported URL scheme"},
      {"http:/h/x", "http://h/x"},
      // libcurl decodes these hosts into bytes that the URL's own text then does not parse with
      // (found by fuzzing)
      {"http:/%7F/x", "error: invalid domain character"},
      {"http:/\x7f/proj?x=1", "error: invalid domain character"},
      {"http:/\xb8\xff\x7f/i", "error: invalid domain character"},
      // a host that libcurl decodes is read again: "431" is then the IPv4 address 0.0.1.175, and
      // the URL is what its text reads as (found by fuzzing)
      {"Https:///%3431/a/.yb./?", "https://0.0.1.175/a/.yb./"},
      {"http://%31.2/x", "http://1.0.0.2/x"},
      {"http://%61b/x", "http://ab/x"},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(parsed(text), want) << text;
  }
}

TEST(UrlTest, Parts) {
  const Url url = Url::parse("https://Example.ORG:8443/api/v3/?a=1");
  EXPECT_EQ(url.scheme(), "https");
  EXPECT_EQ(url.host(), "example.org");
  EXPECT_EQ(url.port(), 8443);
  EXPECT_EQ(url.path(), "/api/v3/");
  EXPECT_EQ(url.query(), "a=1");
  const Url plain = Url::parse("http://h:80");
  EXPECT_EQ(plain.port(), std::nullopt);
  EXPECT_EQ(plain.path(), "/");
  EXPECT_EQ(plain.query(), std::nullopt);
  EXPECT_EQ(plain, Url::parse("HTTP://H/"));
}

TEST(UrlTest, JoinsReferences) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"http://h/pm", "api/v3/", "http://h/api/v3/"},
      {"http://h/pm/", "api/v3/", "http://h/pm/api/v3/"},
      {"http://h/pm/", "/api/v3/projects", "http://h/api/v3/projects"},
      {"http://h/pm/x", "../y?z=1", "http://h/y?z=1"},
      {"http://h/pm/x", "?z=1", "http://h/pm/x?z=1"},
      {"http://h/pm/x?y=1#z", "#g", "http://h/pm/x?y=1#g"},
      {"http://h/pm/x?y=1#z", "", "http://h/pm/x?y=1"},
      {"http://h/pm/", "//other:81/a", "http://other:81/a"},
      {"http://h/pm/", "https://o/z", "https://o/z"},
      {"http://h/pm/", "a b", "http://h/pm/a%20b"},
      {"http://h/pm/", "http://h:99999/", "error: invalid port number"},
      // Plain absolute paths, the hrefs of records, are joined without libcurl; these show
      // that the result is the same as through it.
      {"http://user:pw@h:8080/api/v3/", "/api/v3/work_packages/5",
       "http://user:pw@h:8080/api/v3/work_packages/5"},
      {"https://Host:443/pm/api/v3/", "/pm/api/v3/time_entries/1.x~_-",
       "https://host/pm/api/v3/time_entries/1.x~_-"},
      {"http://h/pm/", "/a/./b", "http://h/a/b"},
      {"http://h/pm/", "/a/b/..", "http://h/a/"},
      {"http://h/pm/", "/a/b/.", "http://h/a/b/"},
      {"http://h/pm/", "/a/..b/.c", "http://h/a/..b/.c"},
      {"http://h/pm/?q=1", "/a", "http://h/a"},
      {"http://h/pm/#f", "/a", "http://h/a"},
      {"http://h/pm/", "/a%2Fb", "http://h/a%2Fb"},
      {"http://h/pm/", "/a?b=1", "http://h/a?b=1"},
      // DEL counts as a control: dropped at either end, encoded inside; a host that libcurl
      // decodes out of the reference is checked again
      {"http://h/", "\x7f/a\x7f", "http://h/a"},
      {"http://h/",
       "a\x7f"
       "b",
       "http://h/a%7Fb"},
      {"http://h/", "///\x7f", "error: empty host"},
      {"http://h/", "///%7F", "error: invalid domain character"},
      {"http://h/", "//\x7f/x", "error: invalid domain character"},
      {"http://h/", "//%3431/x", "http://0.0.1.175/x"},
      // not a scheme before "//": the whole reference is a path, its unsafe bytes encoded
      // (found by fuzzing)
      {"http://h/", "e>:x\xbchttps://u>", "http://h/e%3E:x%BChttps://u%3E"},
      {"http://h/", std::string(41, 'a') + "://x>y/z",
       "http://h/" + std::string(41, 'a') + "://x%3Ey/z"},
      {"http://h/", std::string(40, 'a') + "://x>y/z", "error: unsupported URL scheme"},
  };
  for (const auto& [base, reference, want] : cases) {
    EXPECT_EQ(joined(base, reference), want) << base << " + " << reference;
  }
  const Url direct = Url::parse("http://h:8080/api/v3/").join("/api/v3/work_packages/5");
  EXPECT_EQ(direct.path(), "/api/v3/work_packages/5");
  EXPECT_EQ(direct.port(), 8080);
  EXPECT_EQ(direct.query(), std::nullopt);
  EXPECT_EQ(direct, Url::parse("http://h:8080/api/v3/work_packages/5"));
}

TEST(UrlTest, DisplayTextHidesThePasswordOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://user:secret@host/", "https://user:***@host/"},
      {"http://u:pa:ss@h:8080/x?a=b", "http://u:***@h:8080/x?a=b"},
      {"http://u:p%40ss@h/", "http://u:***@h/"},
      {"http://u:p@ss@h/", "http://u:***@h/"},  // the last "@" ends the user information
      {"http://user@h/", "http://user@h/"},
      {"http://user:@h/", "http://user:@h/"},
      {"http://h:8080/", "http://h:8080/"},
      {"http://h/a:b@c?d:e@f#g:h@i", "http://h/a:b@c?d:e@f#g:h@i"},
      // A password with a raw "/", "?" or "#" is hidden whole, and a port with an "@" in the
      // path after it is hidden as well rather than risk showing a password.
      {"https://u:pa/ss@h/x", "https://u:***@h/x"},
      {"https://u:p?a#s/s@h:1/x", "https://u:***@h:1/x"},
      {"http://h:8080/a@b", "http://h:***@b"},
      // without "//": a word with "user:password@", however the text around it quotes it
      {"puser:psecret@proxy.example.org:3128", "puser:***@proxy.example.org:3128"},
      {"Unsupported proxy syntax in 'puser:psecret@127.0.0.1:99999'",
       "Unsupported proxy syntax in 'puser:***@127.0.0.1:99999'"},
      {"unsupported URL scheme: \"apikey:KEY@host\"",
       "unsupported URL scheme: \"apikey:***@host\""},
      {"http//puser:psecret@proxy:3128", "http//puser:***@proxy:3128"},
      {"u:pa:ss@h/x//y@z u:p@ss@h", "u:***@h/x//y@z u:***@h"},
      {"(a:b@h) and (c:d@i)", "(a:***@h) and (c:***@i)"},
      {"no url :x@y", "no url :***@y"},
      {"key: x@y, mail me@host", "key: x@y, mail me@host"},
      // a password with a blank stays hidden behind "//"
      {"http://u:pa ss@h/", "http://u:***@h/"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(platform::url_text_for_display(text), shown) << text;
  }
  EXPECT_EQ(Url::parse("HTTPS://User:Secret@Host/pm").display_text(), "https://User:***@host/pm");
  // Linear in the text: a long href of many "//" with a ":" each, and an "@" only before them.
  std::string many = "x@y ";
  for (int i = 0; i < 200000; ++i) {
    many += "//a:b";
  }
  EXPECT_EQ(platform::url_text_for_display(many), many);
}

TEST(UrlTest, JsonForm) {
  using platform::json::from_str;
  EXPECT_EQ(from_str<Url>(R"("http://h/pm")").text(), "http://h/pm");
  const auto message = [](std::string_view text) {
    try {
      from_str<Url>(text);
    } catch (const platform::json::ReadError& error) {
      return error.text();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message(R"("example.com/x")"),
            "relative URL without a base: \"example.com/x\" at line 1 column 15");
  EXPECT_EQ(message(R"("http://h:70000")"),
            "invalid port number: \"http://h:70000\" at line 1 column 16");
  EXPECT_EQ(message("5"),
            "invalid type: integer `5`, expected a string representing an URL at line 1 column 1");
}

TEST(UrlTest, QueryPairsAreAppendedToTheParsedUrl) {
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
      {"http://H:80/p", {{"b", "2"}}, "http://h/p?b=2"},
      {"http://h/p#frag",
       {{"offset", "1"}, {"filters", "a b&c"}},
       "http://h/p?offset=1&filters=a+b%26c#frag"},
      {"http://h/p?a=1#f?g", {{"b", "2"}}, "http://h/p?a=1&b=2#f?g"},
      {"http://h/p#f?g", {{"b", "2"}}, "http://h/p?b=2#f?g"},
  };
  for (const auto& c : cases) {
    auto url = platform::Url::parse(c.url);
    for (const auto& [name, value] : c.pairs) {
      url = url.with_query_pair(name, value);
    }
    EXPECT_EQ(url.text(), c.expected) << c.url;
  }
}

}  // namespace
