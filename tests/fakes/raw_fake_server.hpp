#pragma once

#include "recorded_request.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

// A bare HTTP/1.1 server on 127.0.0.1 for what cpp-httplib will not do: it takes any method
// token ("get", "post", "FOO") and writes each answer byte for byte as its handler returns it,
// so answers may lack a Content-Type or carry odd header fields. It serves one connection at a
// time and closes it after the one answer; request bodies need a Content-Length. Handlers run on
// the server's thread.
class RawFakeServer {
 public:
  using RawHandler = std::function<std::string(const RecordedRequest&)>;

  explicit RawFakeServer(RawHandler handler);
  explicit RawFakeServer(const CannedResponse& response);
  ~RawFakeServer();
  RawFakeServer(const RawFakeServer&) = delete;
  RawFakeServer& operator=(const RawFakeServer&) = delete;

  int port() const;
  std::string origin() const;  // "http://127.0.0.1:PORT"
  std::string url(std::string_view path_and_query) const;

  std::vector<RecordedRequest> requests() const;
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The bytes of an answer with `response`'s status, fields and body, a Content-Length and
// "Connection: close"; a Content-Type only when the response names one. Stalling and breaking
// off are not available here.
std::string raw_answer(const CannedResponse& response);

}  // namespace fakes
