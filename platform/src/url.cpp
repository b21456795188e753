#include <platform/url.hpp>

#include <platform/form_urlencoded.hpp>
#include <platform/text.hpp>

#include <curl/curl.h>
#include <fmt/format.h>
#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

namespace platform {
namespace {

struct HandleDelete {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using Handle = std::unique_ptr<CURLU, HandleDelete>;

std::string reason(CURLUcode code) {
  switch (code) {
    case CURLUE_BAD_SCHEME:
      return "relative URL without a base";
    case CURLUE_UNSUPPORTED_SCHEME:
      return "unsupported URL scheme";
    case CURLUE_BAD_PORT_NUMBER:
      return "invalid port number";
    case CURLUE_NO_HOST:
      return "empty host";
    case CURLUE_BAD_HOSTNAME:
      return "invalid domain character";
    case CURLUE_BAD_IPV6:
      return "invalid IPv6 address";
    case CURLUE_BAD_LOGIN:
    case CURLUE_BAD_USER:
    case CURLUE_BAD_PASSWORD:
      return "invalid user name or password";
    case CURLUE_BAD_PATH:
      return "invalid character in path";
    case CURLUE_BAD_QUERY:
      return "invalid character in query";
    case CURLUE_BAD_FRAGMENT:
      return "invalid character in fragment";
    case CURLUE_BAD_SLASHES:
      return "invalid slashes";
    case CURLUE_BAD_FILE_URL:
      return "invalid file URL";
    case CURLUE_URLDECODE:
      return "invalid percent-encoding";
    case CURLUE_OUT_OF_MEMORY:
      return "out of memory";
    default:
      return fmt::format("invalid URL ({})", curl_url_strerror(code));
  }
}

// C0 controls, the blank and DEL.
bool is_control_or_blank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7F;
}

// Leading and trailing blanks and controls are dropped, tabs and line breaks inside too.
std::string clean(std::string_view text) {
  while (!text.empty() && is_control_or_blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_control_or_blank(text.back())) {
    text.remove_suffix(1);
  }
  std::string out(text);
  std::erase_if(out, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
  return out;
}

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "http:", "svn+ssh:": a letter, then letters, digits, "+", "-" or ".", then the colon. libcurl
// takes a scheme of at most 40 characters; before a longer one's colon the text is a path.
bool is_scheme_and_colon(std::string_view text) {
  constexpr std::size_t kMaxSchemeLength = 40;
  if (text.size() < 2 || text.size() > kMaxSchemeLength + 1 || text.back() != ':' ||
      !is_ascii_letter(text.front())) {
    return false;
  }
  return std::ranges::all_of(text.substr(1, text.size() - 2), [](char c) {
    return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
}

// Where the part after scheme and authority starts (0 when there is no authority).
std::size_t after_authority(std::string_view text) {
  const std::size_t slashes = text.find("//");
  if (slashes == std::string_view::npos) {
    return 0;
  }
  const std::string_view scheme = text.substr(0, slashes);
  if (!scheme.empty() && !is_scheme_and_colon(scheme)) {
    return 0;
  }
  return std::min(text.find_first_of("/?#", slashes + 2), text.size());
}

// Percent-encodes what may not stand raw in path, query or fragment: blanks, controls, a few
// delimiters and every byte that is not ASCII. libcurl refuses some of these and passes others
// on unencoded.
std::string encode_unsafe(std::string_view text) {
  const std::size_t start = after_authority(text);
  std::string out(text.substr(0, start));
  for (char c : text.substr(start)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`' || c == '{' ||
        c == '}') {
      out += fmt::format("%{:02X}", byte);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Only unreserved characters and "/", and no segment "." or "..".
bool is_plain_path(std::string_view path) {
  const bool plain_characters = std::ranges::all_of(path, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
  });
  return plain_characters && !path.ends_with("/.") && !path.ends_with("/..") &&
         path.find("/./") == std::string_view::npos && path.find("/../") == std::string_view::npos;
}

std::optional<std::string> get(CURLU* handle, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(handle, part, &value, flags) != CURLUE_OK || value == nullptr) {
    return std::nullopt;
  }
  std::string result(value);
  curl_free(value);
  return result;
}

void set(CURLU* handle, CURLUPart part, const std::string& value) {
  if (const CURLUcode code = curl_url_set(handle, part, value.c_str(), 0); code != CURLUE_OK) {
    throw UrlError(reason(code));
  }
}

Handle new_handle() {
  Handle handle(curl_url());
  if (!handle) {
    throw UrlError(reason(CURLUE_OUT_OF_MEMORY));
  }
  return handle;
}

}  // namespace

class UrlParts {
 public:
  static Url from(CURLU* handle) {
    if (auto host = get(handle, CURLUPART_HOST)) {
      std::string lower = *host;
      std::ranges::transform(lower, lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      });
      if (lower != *host) {
        set(handle, CURLUPART_HOST, lower);
      }
    }
    Url url;
    url.text_ = get(handle, CURLUPART_URL, CURLU_NO_DEFAULT_PORT).value_or("");
    url.scheme_ = get(handle, CURLUPART_SCHEME).value_or("");
    url.host_ = get(handle, CURLUPART_HOST).value_or("");
    if (const auto port = get(handle, CURLUPART_PORT, CURLU_NO_DEFAULT_PORT)) {
      std::uint16_t number = 0;
      std::from_chars(port->data(), port->data() + port->size(), number);
      url.port_ = number;
    }
    url.path_ = get(handle, CURLUPART_PATH).value_or("");
    url.query_ = get(handle, CURLUPART_QUERY);
    return url;
  }

  // The hrefs of OpenProject's records are absolute paths such as /api/v3/work_packages/5, one
  // resolved per request. When the reference is such a path of plain characters (letters,
  // digits, "-", ".", "_", "~" and "/", no "." or ".." segment) and this URL has no query or
  // fragment, the resolution only replaces the path, and nothing in it needs encoding or
  // normalising: the result is built directly instead of through a libcurl URL handle, which
  // costs a round of setting and reading back every part. Anything else returns nullopt.
  static std::optional<Url> join_plain_path(const Url& base, std::string_view reference) {
    if (!reference.starts_with('/') || reference.starts_with("//") || base.host_.empty() ||
        base.query_ || !base.text_.ends_with(base.path_) || !is_plain_path(reference)) {
      return std::nullopt;
    }
    Url url = base;
    url.text_.resize(base.text_.size() - base.path_.size());
    url.text_ += reference;
    url.path_ = reference;
    return url;
  }

  static Handle handle_of(const Url& url) {
    Handle handle = new_handle();
    set(handle.get(), CURLUPART_URL, url.text_);
    return handle;
  }
};

namespace {

Url parse_once(std::string_view text) {
  Handle handle = new_handle();
  set(handle.get(), CURLUPART_URL, encode_unsafe(clean(text)));
  return UrlParts::from(handle.get());
}

// libcurl decodes percent-escapes in a host and writes the decoded bytes raw into the URL's
// text, where they are read anew: "https://%3431/" gives the text "https://431/", whose host is
// the IPv4 address 0.0.1.175 ("https://0.0.1.175/"). So a URL is what its own text reads as,
// the text that is shown and requested: it is read again until it stays the same. Decoded bytes
// that are no host ("http:/%7F/") are refused with the reason the text gives.
Url settled(Url url) {
  constexpr int kMaxRereads = 3;
  for (int reread = 0; reread < kMaxRereads; ++reread) {
    Url again = parse_once(url.text());
    if (again == url) {
      return url;
    }
    url = std::move(again);
  }
  throw UrlError(reason(CURLUE_BAD_HOSTNAME));
}

}  // namespace

Url Url::parse(std::string_view text) {
  return settled(parse_once(text));
}

Url Url::join(std::string_view reference) const {
  if (auto direct = UrlParts::join_plain_path(*this, reference)) {
    return std::move(*direct);
  }
  Handle handle = UrlParts::handle_of(*this);
  const std::string cleaned = encode_unsafe(clean(reference));
  // libcurl resolves an empty or fragment-only reference against the root, not the document.
  if (cleaned.empty() || cleaned.front() == '#') {
    curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
    if (cleaned.size() > 1) {
      set(handle.get(), CURLUPART_FRAGMENT, cleaned.substr(1));
    }
  } else {
    set(handle.get(), CURLUPART_URL, cleaned);
  }
  return settled(UrlParts::from(handle.get()));
}

Url Url::with_query_pair(std::string_view name, std::string_view value) const {
  // libcurl (7.88) lower-cases the hex digits of every percent-encoding in a part it is handed,
  // CURLU_APPENDQUERY included, which would change the URLs sent and the texts that show them.
  // So the pair goes into the text form, whose query and fragment are already encoded, and the
  // result is parsed once.
  std::string text = text_;
  const std::size_t end = std::min(text.find('#'), text.size());
  const std::size_t question = text.find('?');
  std::string pair;
  if (question >= end) {
    pair.push_back('?');
  } else if (end > question + 1) {
    pair.push_back('&');
  }
  pair += form_urlencode(name) + "=" + form_urlencode(value);
  text.insert(end, pair);
  return parse(text);
}

std::string Url::display_text() const {
  return url_text_for_display(text_);
}

namespace {

// The bytes [from, to) of a text: a password, shown as "***".
struct Hidden {
  std::size_t from;
  std::size_t to;
};

// The authority of a URL that starts at `start`: up to the first "/", "?" or "#". A password
// written with a raw "/", "?" or "#" (not as %2F, ...) seems to end it early: with a ":" but no
// "@" before that point and an "@" after it, the authority reaches to the first "/", "?" or "#"
// after that "@". Hiding too much is the safe side. `last_at` is the text's last "@" (npos for
// none), so that a text of many "//" is not searched to its end for each of them.
std::size_t authority_end(std::string_view text, std::size_t start, std::size_t last_at) {
  std::size_t end = std::min(text.find_first_of("/?#", start), text.size());
  if (const std::string_view head = text.substr(start, end - start);
      last_at != std::string_view::npos && last_at > end &&
      head.find(':') != std::string_view::npos && head.find('@') == std::string_view::npos) {
    end = std::min(text.find_first_of("/?#", text.find('@', end)), text.size());
  }
  return end;
}

// The password of user information [start, at): after its first ":", when it holds anything.
std::optional<Hidden> password_of(std::string_view text, std::size_t start, std::size_t at) {
  const std::size_t colon = text.substr(start, at - start).find(':');
  if (colon == std::string_view::npos || start + colon + 1 >= at) {
    return std::nullopt;
  }
  return Hidden{start + colon + 1, at};
}

// The passwords of the authorities that follow a "//" ("https://u:p@h/", "http//u:p@h"): the
// user information ends at the last "@" of the authority.
void hide_after_slashes(std::string_view text, std::vector<Hidden>& hidden) {
  const std::size_t last_at = text.rfind('@');
  for (std::size_t slashes = text.find("//"); slashes != std::string_view::npos;) {
    const std::size_t start = slashes + 2;
    const std::size_t end = authority_end(text, start, last_at);
    if (const std::size_t at = text.substr(start, end - start).rfind('@');
        at != std::string_view::npos) {
      if (const auto password = password_of(text, start, start + at)) {
        hidden.push_back(*password);
      }
    }
    slashes = text.find("//", end);
  }
}

// The passwords of URLs written without "//" ("u:p@proxy:3128", "'u:p@h'" in curl's texts): an
// "@" whose word (back to a blank or control) holds no "//" ends user information that starts
// with the word, so its password starts after the word's first ":".
void hide_without_slashes(std::string_view text, std::vector<Hidden>& hidden) {
  std::optional<std::size_t> colon;
  bool slashes = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (is_control_or_blank(c)) {
      colon.reset();
      slashes = false;
    } else if (c == '/' && i > 0 && text[i - 1] == '/') {
      slashes = true;
    } else if (c == ':' && !colon) {
      colon = i;
    } else if (c == '@' && !slashes && colon && *colon + 1 < i) {
      hidden.push_back(Hidden{*colon + 1, i});
    }
  }
}

}  // namespace

std::string url_text_for_display(std::string_view text) {
  if (text.find('@') == std::string_view::npos) {
    return std::string(text);
  }
  std::vector<Hidden> hidden;
  hide_after_slashes(text, hidden);
  hide_without_slashes(text, hidden);
  std::ranges::sort(hidden, {}, &Hidden::from);
  std::string shown;
  std::size_t done = 0;
  for (const Hidden& part : hidden) {
    if (part.from > done) {
      shown += text.substr(done, part.from - done);
      shown += "***";
    }
    done = std::max(done, part.to);
  }
  shown += text.substr(done);
  return shown;
}

Url read_json(json::Tag<Url>, json::Source& source) {
  const std::string text = source.read_string("a string representing an URL");
  try {
    return Url::parse(text);
  } catch (const UrlError& error) {
    throw source.error(
        fmt::format("{}: {}", error.text(), platform::quoted(url_text_for_display(text))));
  }
}

}  // namespace platform
