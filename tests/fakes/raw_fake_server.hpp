#pragma once

#include "recorded_request.hpp"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

// A bare HTTP/1.1 server on 127.0.0.1 for what cpp-httplib will not do: it takes any method
// token ("get", "post", "FOO") and writes each answer byte for byte as its handler returns it,
// so answers may lack a Content-Type or carry odd header fields, and it can hang up on a request
// it has received in full. By default it serves one connection at a time and closes it after the
// one answer; with Connections::KeepAlive it serves connections side by side, each on a thread
// of its own, and reads the next request on a connection after each answer (handlers then answer
// with `keep_alive_answer` and must be safe to call from several threads). Request bodies need a
// Content-Length. Handlers run on the server's threads.
class RawFakeServer {
 public:
  using RawHandler = std::function<std::string(const RecordedRequest&)>;
  // Writes the answer itself, piece by piece (see RawConnection).
  using StreamHandler = std::function<void(class RawConnection&, const RecordedRequest&)>;
  enum class Connections { OneAnswer, KeepAlive };

  explicit RawFakeServer(RawHandler handler);
  explicit RawFakeServer(StreamHandler handler, Connections connections = Connections::OneAnswer);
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

// The connection a StreamHandler answers on: for answers that trickle, break off with a TCP
// reset or never end.
class RawConnection {
 public:
  RawConnection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}

  // Writes all of `bytes`; false once the client has gone or the server stops.
  bool send(std::string_view bytes);
  // Waits, waking early when the server stops; false when it does.
  bool pause(std::chrono::milliseconds duration) const;
  // Ends the connection with a TCP reset instead of an orderly close.
  void reset();
  bool was_reset() const { return reset_; }
  // Ends a kept-alive connection after this request with an orderly close (no further request
  // is read on it).
  void hang_up() { hung_up_ = true; }
  bool hung_up() const { return hung_up_; }

 private:
  int fd_;
  const std::atomic<bool>& stopping_;
  bool reset_ = false;
  bool hung_up_ = false;
};

// The bytes of an answer with `response`'s status, fields and body, a Content-Length and
// "Connection: close"; a Content-Type only when the response names one. Stalling and breaking
// off are not available here.
std::string raw_answer(const CannedResponse& response);
// The same answer without "Connection: close", for a connection that stays open.
std::string keep_alive_answer(const CannedResponse& response);

}  // namespace fakes
