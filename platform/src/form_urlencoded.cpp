/*
 * Percent-encodes text for a form-encoded body or query. Letters, digits and `* - . _` pass
 * unchanged, a space becomes '+', and every other byte becomes %XX in upper-case hex.
 * form_urlencode encodes one string, and form_urlencode_pairs joins encoded name=value pairs with
 * '&'.
 */
#include <platform/form_urlencoded.hpp>

namespace platform {
namespace {

bool kept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
         c == '-' || c == '.' || c == '_';
}

void append_encoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (kept(c)) {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      // The byte 0xC3 gives "%C3": c >> 4 is 12, which picks 'C', and c & 0x0F is 3, which picks
      // '3'.
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
}

}  // namespace

std::string form_urlencode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_encoded(out, text);
  return out;
}

std::string form_urlencode_pairs(const QueryPairs& pairs) {
  std::string out;
  for (const auto& [name, value] : pairs) {
    // Each pair writes at least '=', so out is non-empty after the first pair even when its name
    // and value are empty.
    if (!out.empty()) {
      out.push_back('&');
    }
    append_encoded(out, name);
    out.push_back('=');
    append_encoded(out, value);
  }
  return out;
}

}  // namespace platform
