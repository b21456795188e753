// Query pairs, the input being "<url>\0<name>\0<value>\0...": the encoded pairs decode back to
// the pairs, and appending the first few to a URL one by one, then the OpenProject parameters,
// gives a URL that holds them in its query.
#include "fuzz_support.hpp"

#include <platform/form_urlencoded.hpp>
#include <platform/url.hpp>
#include <werkmolch_openproject/url_parameters.hpp>

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;  // the encoder writes upper-case digits only
}

std::string decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      fuzz::require(
          i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0,
          "percent escape with two upper-case hex digits", text);
      out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

platform::QueryPairs decode_pairs(std::string_view text) {
  platform::QueryPairs pairs;
  while (!text.empty()) {
    const std::string_view pair = text.substr(0, text.find('&'));
    const std::size_t equals = pair.find('=');
    fuzz::require(equals != std::string_view::npos, "every pair has a '='", pair);
    pairs.emplace_back(decode(pair.substr(0, equals)), decode(pair.substr(equals + 1)));
    text.remove_prefix(std::min(text.size(), pair.size() + 1));
  }
  return pairs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::split_at_nul(fuzz::text_of(data, size));
  platform::QueryPairs pairs;
  for (std::size_t i = 1; i + 1 < parts.size(); i += 2) {
    pairs.emplace_back(parts[i], parts[i + 1]);
  }
  const std::string encoded = platform::form_urlencode_pairs(pairs);
  fuzz::require(decode_pairs(encoded) == pairs, "encoded pairs decode back", encoded);

  platform::Url url;
  try {
    url = platform::Url::parse(parts[0]);
  } catch (const platform::UrlError&) {
    return 0;
  }
  // Each appended pair parses the whole URL again, as it should; the program appends two at
  // most, so a few stand for them and keep the run linear in the input.
  const std::size_t appended = std::min<std::size_t>(pairs.size(), 4);
  pairs.resize(appended);
  const std::string appended_text = platform::form_urlencode_pairs(pairs);
  try {
    for (const auto& [name, value] : pairs) {
      url = url.with_query_pair(name, value);
    }
    werkmolch_openproject::UrlParameters{7, parts.back()}.apply(url);
  } catch (const platform::UrlError& error) {
    fuzz::require(false, "a URL with pairs appended parses again",
                  url.text() + ": " + error.text());
  }
  fuzz::require(pairs.empty() || url.query().value_or("").find(appended_text) != std::string::npos,
                "appended pairs stay in the query", url.text());
  return 0;
}
