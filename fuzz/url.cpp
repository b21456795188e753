// URLs and references, the input being "<base>\0<reference>\0...": a parsed URL parses again to
// itself, and so does every URL a reference resolves to.
#include "fuzz_support.hpp"

#include <platform/url.hpp>

namespace {

void require_reparses(const platform::Url& url, std::string_view what) {
  try {
    fuzz::require(platform::Url::parse(url.text()) == url, what, url.text());
  } catch (const platform::UrlError& error) {
    fuzz::require(false, what, url.text() + ": " + error.text());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::split_at_nul(fuzz::text_of(data, size));
  platform::Url base;
  try {
    base = platform::Url::parse(parts[0]);
  } catch (const platform::UrlError&) {
    return 0;
  }
  require_reparses(base, "a parsed URL parses again");
  for (std::size_t i = 1; i < parts.size(); ++i) {
    try {
      require_reparses(base.join(parts[i]), "a joined URL parses again");
    } catch (const platform::UrlError&) {
    }
  }
  return 0;
}
