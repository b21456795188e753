#pragma once

#include "recorded_request.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

using Handler = std::function<CannedResponse(const RecordedRequest&)>;

// A recording HTTP or HTTPS server on 127.0.0.1, on a free port, served from background
// threads (cpp-httplib). It records every request it routes, then answers from its routes:
// exact method and path (the target without its query), else the fallback handler, else 404.
// Connections are kept alive, so tests can count a client's TCP connections through the
// recorded remote ports. Handlers run on the server's threads; keep them free of assertions
// and return a response.
//
// cpp-httplib answers method tokens other than GET, HEAD, POST, PUT, DELETE, OPTIONS and PATCH
// (lower-case "get", too) with 400 before any route sees them, and labels a body without a
// Content-Type "text/plain": use RawFakeServer for those cases.
//
// A client that names this server as its proxy sends absolute-form targets
// ("http://host/path"); they are recorded and routed as they are.
class FakeServer {
 public:
  // HttpsForAnotherName presents a certificate for another host than 127.0.0.1.
  enum class Scheme { Http, Https, HttpsForAnotherName };

  // Https uses test_certificates(): trust its CA through SSL_CERT_FILE.
  explicit FakeServer(Scheme scheme = Scheme::Http);
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  int port() const;
  // "http://127.0.0.1:PORT" (or https), without a trailing slash.
  std::string origin() const;
  // origin() followed by `path_and_query`, which starts with "/".
  std::string url(std::string_view path_and_query) const;

  // Routes for one method and path; a later route for the same pair replaces the earlier one.
  void on(std::string method, std::string path, Handler handler);
  void on(std::string method, std::string path, CannedResponse response);
  // Answers whatever no route matches.
  void otherwise(Handler handler);

  std::vector<RecordedRequest> requests() const;
  // Distinct client ports among the recorded requests: the TCP connections they came over.
  std::size_t connection_count() const;
  void clear_requests();

  // Releases stalled requests, closes open connections and ends the threads; idempotent.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fakes
