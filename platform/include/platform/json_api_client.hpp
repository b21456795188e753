#pragma once

#include <platform/http_client.hpp>
#include <platform/json_api_failure.hpp>
#include <platform/json_reader.hpp>
#include <platform/url.hpp>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform::json_api {

// What sets one service apart, fixed for the program's life: its texts and how its error type
// is thrown.
struct Service {
  // The name the status text shows: "... while interacting with <name> on URL ...".
  std::string_view name;
  // The prefix every accepted answer's Content-Type must begin with.
  std::string_view content_type;
  // A Content-Type with bytes other than visible ASCII and tabs fails as the general error value
  // "failed to read the `Content-Type` HTTP header received from URL ... as text: ..." when true,
  // else as UnexpectedContentTypeHeader.
  bool unreadable_content_type_is_general_error = false;
  // Throws the service's error type for a failure; never returns. (A function pointer cannot be
  // declared [[noreturn]] in standard C++, so raise() says it for it.)
  void (*raise_failure)(Failure failure) = nullptr;

  [[noreturn]] void raise(Failure failure) const {
    raise_failure(std::move(failure));
    std::abort();  // not reached: raise_failure throws
  }
};

// An "Authorization: Bearer <token>" credential.
struct BearerToken {
  std::string token;
};
using Credentials = std::variant<BasicAuth, BearerToken>;

// The one road from a request to a JSON answer, shared by the service clients: a base URL, the
// credentials and one HTTP client whose connections are kept alive. An answer is accepted with
// status 200 (and 201 for POST) and a Content-Type that begins with the service's prefix; it is
// judged by status first and Content-Type second, also when its body broke off after the head,
// and only then by its body. Every failure on that road is thrown through the service's `raise`.
//
// The credentials go only to the base URL's own origin (scheme, host and port): a URL that
// resolves elsewhere is requested without them, so an answer cannot steer them to another host.
// Nothing is logged here.
class Client {
 public:
  Client(const Service& service, Url base_url, Credentials credentials,
         HttpClient http = HttpClient());

  const Url& base_url() const { return base_url_; }
  const Service& service() const { return *service_; }

  // Sends `method` (any token, case kept) to `url` with `json_body` (compact JSON text, sent as
  // application/json) when present; returns the accepted answer's body, undecoded.
  std::string fetch(std::string_view method, const Url& url,
                    const std::optional<std::string>& json_body) const;

  // Hands a body that fetch() returned back once it has been read, so that the next answer is
  // read into its storage (see HttpClient::reuse_body).
  void reuse_body(std::string&& body) const { http_.reuse_body(std::move(body)); }

  // `body` read into T by its JSON reader; a body that is not T fails as ErrorParsingResponse.
  template <class T>
  T read(std::string_view body) const {
    try {
      return json::from_str<T>(body);
    } catch (const json::ReadError& error) {
      service_->raise(ErrorParsingResponse{HttpError::decoding(error)});
    }
  }

 private:
  const Service* service_;
  Url base_url_;
  Credentials credentials_;
  HttpClient http_;
};

}  // namespace platform::json_api
