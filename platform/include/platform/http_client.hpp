#pragma once

#include <platform/http_error.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Header fields in the order they are sent or were received.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Credentials sent as an "Authorization: Basic ..." header.
struct BasicAuth {
  std::string user;
  std::string password;
};

// One request. `method` is any HTTP method token and is sent exactly as given (letter case
// included). A `body`, when present, is sent for every method except HEAD; without one nothing
// is sent, not even an empty body (POST goes out with Content-Length: 0). The client sets no
// Content-Type of its own: callers that send a body name its type in `headers`.
struct HttpRequest {
  std::string method;
  std::string url;
  HttpHeaders headers;
  std::optional<std::string> body;
  std::optional<BasicAuth> basic_auth;
  std::optional<std::string> bearer_token;
};

// The final answer (after the redirects that are followed): status, header fields with their
// names as received, the body bytes unchanged, and the URL that answered.
struct HttpResponse {
  HttpStatus status = 0;
  HttpHeaders headers;
  std::string body;
  std::string effective_url;

  // The value of the first header field named `name` (letter case ignored).
  std::optional<std::string> header(std::string_view name) const;
};

// True when a header value holds only visible ASCII and tabs, what it must hold to be read as
// text at all.
bool is_header_text(std::string_view value);

// The limits of one request unless a client is given others: 1800 s in all and 256 MiB of
// answer body. WERKMOLCH_HTTP_TOTAL_TIMEOUT (seconds) and WERKMOLCH_HTTP_MAX_BODY_BYTES (bytes)
// replace them when set to a positive whole number, so that tests can run a hostile server
// against the built program in bounded time and memory.
std::chrono::seconds default_total_timeout();
std::size_t default_max_body_bytes();

// How a client is set up; fixed at construction.
struct HttpClientOptions {
  // One proxy for all traffic (plain HTTP and HTTPS alike); the proxy environment variables are
  // then ignored entirely. Without it the environment decides (HTTP_PROXY, HTTPS_PROXY,
  // ALL_PROXY, NO_PROXY, in upper or lower case).
  std::optional<std::string> proxy_url;
  // Longest wait for a TCP connection (and the TLS handshake) to be established; zero leaves
  // libcurl's own limit of 300 s.
  std::chrono::milliseconds connect_timeout = std::chrono::seconds(30);
  // A request fails when no byte has moved for this long, so a server that accepts the
  // connection and never answers cannot keep the program waiting forever; zero waits forever.
  // libcurl checks about once a second.
  std::chrono::seconds stall_timeout = std::chrono::seconds(300);
  // Longest time one request may take in all, redirects and answer included, so that a server
  // that trickles its answer cannot keep the program running forever; zero: no limit.
  std::chrono::seconds total_timeout = default_total_timeout();
  // Largest answer body read; a longer one fails the request (kind Body) as soon as it passes
  // the limit, so that an endless answer cannot fill the memory. Zero: no limit.
  std::size_t max_body_bytes = default_max_body_bytes();
};

// HTTP/1.1 and HTTP/2 client on libcurl. One client holds one connection cache and reuses its
// connections for every request (keep-alive) and verifies TLS peers and host names with OpenSSL.
// It follows up to 10 redirects of a HEAD or a GET without body (the Authorization header is not
// passed on to another host); any other request is sent once, and a redirect is its answer.
// Trust roots: the file named by SSL_CERT_FILE in place of the system CA bundle, the directory
// named by SSL_CERT_DIR in place of /etc/ssl/certs, each when set (read at construction).
// `send` may be called from any thread; requests through one client run one at a time. Nothing
// is logged here: neither the requests nor their credentials.
class HttpClient {
 public:
  // Fails with HttpError (kind Setup) when `proxy_url` is not a usable proxy URL or libcurl
  // cannot be set up.
  explicit HttpClient(HttpClientOptions options = {});
  ~HttpClient();
  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends the request and reads the whole answer. Any status counts as an answer; failing to
  // send or to read it throws HttpError.
  HttpResponse send(const HttpRequest& request) const;

  // Hands an answer's body back once the caller is done with it: the next answer is read into
  // its storage, so that the pages of a listing share one buffer instead of each growing its
  // own. Bodies over 16 MiB are let go rather than kept for the client's lifetime.
  void reuse_body(std::string&& body) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
