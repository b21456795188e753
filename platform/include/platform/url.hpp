#pragma once

#include <platform/error.hpp>
#include <platform/json_source.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A URL that could not be parsed or resolved; the text is the reason ("relative URL without a
// base", "invalid port number", "empty host", ...).
class UrlError : public ComponentError {
 public:
  explicit UrlError(std::string reason) : reason_(std::move(reason)) {}
  std::string text() const override { return reason_; }

 private:
  std::string reason_;
};

// A parsed absolute URL with any scheme that libcurl knows (callers that need http or https
// check scheme() themselves). Its text form is normalised: host in lower case, a default port
// left out, dot segments resolved, an empty path written as "/", and blanks, controls and
// non-ASCII characters after the host percent-encoded.
class Url {
 public:
  // An empty value that exists only to be assigned (records are filled member by member).
  Url() = default;

  // Parses an absolute URL. Leading and trailing blanks and controls (DEL too) are ignored, as are
  // tabs and line breaks inside. Fails with UrlError.
  static Url parse(std::string_view text);

  // Resolves a reference against this URL as RFC 3986 does: "api/v3/" against http://h/pm gives
  // http://h/api/v3/, against http://h/pm/ it gives http://h/pm/api/v3/; an absolute reference
  // replaces the URL. Fails with UrlError.
  Url join(std::string_view reference) const;

  // This URL with the pair "name=value" appended to its query (each side form-urlencoded): a "?"
  // first when it has no query, a "&" when the query holds anything; a fragment stays at the
  // end.
  Url with_query_pair(std::string_view name, std::string_view value) const;

  const std::string& text() const { return text_; }
  // The text form for logs and reports: a password in it is written as "***" (see
  // `url_text_for_display`).
  std::string display_text() const;
  const std::string& scheme() const { return scheme_; }
  // Empty when the URL has no host (file:///x).
  const std::string& host() const { return host_; }
  // The port written in the URL, unless it is the scheme's default port.
  std::optional<std::uint16_t> port() const { return port_; }
  // The path, "/" at least for URLs with a host.
  const std::string& path() const { return path_; }
  std::optional<std::string> query() const { return query_; }

  friend bool operator==(const Url& a, const Url& b) { return a.text_ == b.text_; }

 private:
  std::string text_;
  std::string scheme_;
  std::string host_;
  std::optional<std::uint16_t> port_;
  std::string path_;
  std::optional<std::string> query_;

  friend class UrlParts;
};

// `text` with the password of every user information in it written as "***"
// ("https://user:secret@host/" gives "https://user:***@host/"); the user name stays. Wherever a
// URL is logged or put into an error text, it goes through here, so that a password written into
// a configured URL is shown nowhere. Works on any text (an unparsed one, curl's effective URL or
// its error text): the authority after each "//" is looked at (up to the next "/", "?" or "#"),
// and so is a word (up to a blank) with an "@" but without "//", whose password is what stands
// between its first ":" and that "@" ("user:secret@proxy:3128", a proxy written without
// scheme).
std::string url_text_for_display(std::string_view text);

// JSON form: a string holding an absolute URL. Another kind fails with "invalid type";
// a string that does not parse fails with "<reason>: \"<text>\"".
Url read_json(json::Tag<Url>, json::Source& source);

}  // namespace platform
