/*
 * Implements a bare HTTP/1.1 server over POSIX sockets. One thread accepts connections in run()
 * and hands each to serve(). serve() reads requests with read_request(), records them under the
 * mutex and passes each to the handler with a RawConnection for its writes. The atomic `stopping`
 * flag is shared with every RawConnection and is checked in the polls, sends and pauses, so the
 * loops end soon after stop() sets it and joins. raw_answer and keep_alive_answer render a
 * CannedResponse into the bytes these handlers send.
 */
#include "raw_fake_server.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace fakes {
namespace {

// The time a request may take once its first byte has arrived; for a one-answer connection, also
// the wait for that first byte.
constexpr auto kReadLimit = std::chrono::seconds(5);
// How long a kept connection may stay idle: far longer than a test's pauses between requests.
constexpr auto kIdleLimit = std::chrono::seconds(60);

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  // For "  a b \t" this gives "a b"; text of only blanks gives an empty view.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

struct Head {
  std::string method;
  std::string target;
  Fields headers;
  std::size_t content_length = 0;
};

// `text` is the head up to and including the last field's CRLF. The request line is split at its
// first two spaces, so "GET /x HTTP/1.1" gives method "GET" and target "/x".
std::optional<Head> parse_head(std::string_view text) {
  Head head;
  std::size_t end = text.find("\r\n");
  const std::string_view line = text.substr(0, end);
  const std::size_t first = line.find(' ');
  const std::size_t second = line.find(' ', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) {
    return std::nullopt;
  }
  head.method = line.substr(0, first);
  head.target = line.substr(first + 1, second - first - 1);
  // Each pass reads one field line, and the loop ends once the CRLF found is the last two bytes.
  // Lines without a colon are skipped, and for a repeated Content-Length the last one counts.
  while (end != std::string_view::npos && end + 2 < text.size()) {
    const std::size_t start = end + 2;
    end = text.find("\r\n", start);
    const std::string_view field = text.substr(start, end - start);
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos) {
      continue;
    }
    const std::string name(field.substr(0, colon));
    const std::string value(trim(field.substr(colon + 1)));
    if (equals_ignoring_case(name, "Content-Length")) {
      head.content_length = std::stoul(value);
    }
    head.headers.emplace_back(name, value);
  }
  return head;
}

// Returns -1 when the socket has no peer.
int peer_port(int fd) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
    return -1;
  }
  return ntohs(peer.sin_port);
}

}  // namespace

bool RawConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (stopping_) {
      return false;
    }
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE; after a
    // partial write, the rest goes out on the next pass.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool RawConnection::pause(std::chrono::milliseconds duration) const {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (!stopping_ && std::chrono::steady_clock::now() < end) {
    // Sleeping in 5 ms steps lets stop() end a long pause promptly.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !stopping_;
}

void RawConnection::reset() {
  const linger abort{1, 0};  // closing the socket now sends a reset
  // Only marks the connection. The socket is closed by the thread that accepted it, and serve()
  // skips shutdown() so no FIN precedes the reset.
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  reset_ = true;
}

struct RawFakeServer::Impl {
  StreamHandler handler;
  Connections connections = Connections::OneAnswer;
  int listener = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  std::thread thread;
  std::vector<std::thread> connection_threads;  // KeepAlive: one a connection
  mutable std::mutex mutex;
  std::vector<RecordedRequest> requests;

  // Waits until `fd` is readable; false on stop or after the read limit.
  bool wait_readable(int fd, std::chrono::steady_clock::time_point deadline) const {
    while (!stopping && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      // Polls of 20 ms let the loop notice `stopping` between them.
      if (poll(&p, 1, 20) > 0) {
        return true;
      }
    }
    return false;
  }

  // Reads until the head and its Content-Length body are in; nullopt on a broken request, or
  // when no request begins within `first_byte_limit`.
  std::optional<RecordedRequest> read_request(
      int fd, std::chrono::steady_clock::duration first_byte_limit = kReadLimit) const {
    // The first deadline bounds the wait for a request to begin. Once bytes arrive, it is replaced
    // by kReadLimit for the rest of the request, so a kept connection may idle for kIdleLimit but
    // a started request still gets only 5 seconds.
    auto deadline = std::chrono::steady_clock::now() + first_byte_limit;
    std::string data;
    std::optional<Head> head;
    std::size_t body_start = 0;
    while (!head || data.size() < body_start + head->content_length) {
      char buffer[4096];
      if (!wait_readable(fd, deadline)) {
        return std::nullopt;
      }
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) {
        return std::nullopt;
      }
      if (data.empty()) {
        deadline = std::chrono::steady_clock::now() + kReadLimit;  // for the rest of the request
      }
      data.append(buffer, static_cast<std::size_t>(n));
      if (!head && data.find("\r\n\r\n") != std::string::npos) {
        body_start = data.find("\r\n\r\n") + 4;
        // Passes the head with one trailing CRLF, the last field's, so every field line parse_head
        // sees ends in CRLF.
        head = parse_head(std::string_view(data).substr(0, body_start - 2));
        if (!head) {
          return std::nullopt;
        }
      }
    }
    // Only `content_length` bytes after the head become the body.
    return make_recorded_request(head->method, head->target, head->headers,
                                 data.substr(body_start, head->content_length), peer_port(fd));
  }

  // Answers requests on `fd` until the connection ends: after the first unless connections
  // are kept alive, else when the client leaves or the handler hangs up or resets.
  void serve(int fd) {
    const bool keep_alive = connections == Connections::KeepAlive;
    RawConnection connection(fd, stopping);
    do {
      const auto request = read_request(fd, keep_alive ? kIdleLimit : kReadLimit);
      if (!request) {
        break;
      }
      {
        std::lock_guard lock(mutex);
        // Recorded before the handler runs, so a request whose answer is lost or reset still shows
        // in requests().
        requests.push_back(*request);
      }
      handler(connection, *request);
    } while (keep_alive && !connection.was_reset() && !connection.hung_up() && !stopping);
    if (!connection.was_reset()) {
      // Half-closes for an orderly end; the caller's close() follows.
      shutdown(fd, SHUT_WR);
    }
  }

  void run() {
    while (!stopping) {
      pollfd p{listener, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) {
        continue;
      }
      const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        continue;
      }
      // KeepAlive serves each connection on its own thread. Otherwise the accept loop serves
      // inline, so a second client waits in the backlog until the first connection ends.
      if (connections == Connections::KeepAlive) {
        connection_threads.emplace_back([this, fd] {
          serve(fd);
          close(fd);
        });
      } else {
        serve(fd);
        close(fd);
      }
    }
    // The connection threads are joined only after the accept loop ends, so stop() returns once
    // every connection thread has finished.
    for (auto& connection_thread : connection_threads) {
      connection_thread.join();
    }
  }
};

// Wraps a RawHandler into a StreamHandler that sends the handler's whole string at once.
RawFakeServer::RawFakeServer(RawHandler handler)
    : RawFakeServer(StreamHandler(
          [handler = std::move(handler)](RawConnection& connection, const RecordedRequest& r) {
            connection.send(handler(r));
          })) {}

RawFakeServer::RawFakeServer(StreamHandler handler, Connections connections)
    : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  impl_->connections = connections;
  impl_->listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The zeroed port lets the kernel pick a free port, which getsockname reads back into `address`.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (impl_->listener < 0 ||
      bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(impl_->listener, 16) != 0 ||
      getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (impl_->listener >= 0) {
      close(impl_->listener);
    }
    throw std::runtime_error("raw fake server: cannot listen on 127.0.0.1");
  }
  impl_->port = ntohs(address.sin_port);
  impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

// Renders the bytes once, so every connection gets the same answer with "Connection: close".
RawFakeServer::RawFakeServer(const CannedResponse& response)
    : RawFakeServer([answer = raw_answer(response)](const RecordedRequest&) { return answer; }) {}

RawFakeServer::~RawFakeServer() {
  stop();
}

int RawFakeServer::port() const {
  return impl_->port;
}

std::string RawFakeServer::origin() const {
  return fmt::format("http://127.0.0.1:{}", port());
}

std::string RawFakeServer::url(std::string_view path_and_query) const {
  return origin() + std::string(path_and_query);
}

std::vector<RecordedRequest> RawFakeServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

void RawFakeServer::stop() {
  if (!impl_->thread.joinable()) {
    return;
  }
  // Joining the accept thread also waits for the connection threads it joins. The listener is
  // closed only afterward, and a second call returns early.
  impl_->stopping = true;
  impl_->thread.join();
  close(impl_->listener);
}

namespace {

// Status 200 with body "ok" and no type renders "HTTP/1.1 200 Fake\r\nContent-Length:
// 2\r\nConnection: close\r\n\r\nok"; the Content-Length always counts the body.
std::string answer_bytes(const CannedResponse& response, std::string_view connection_field) {
  std::string out = fmt::format("HTTP/1.1 {} Fake\r\n", response.status);
  if (response.content_type) {
    out += fmt::format("Content-Type: {}\r\n", *response.content_type);
  }
  for (const auto& [name, value] : response.headers) {
    out += fmt::format("{}: {}\r\n", name, value);
  }
  out += fmt::format("Content-Length: {}\r\n{}\r\n", response.body.size(), connection_field);
  return out + response.body;
}

}  // namespace

std::string raw_answer(const CannedResponse& response) {
  return answer_bytes(response, "Connection: close\r\n");
}

std::string keep_alive_answer(const CannedResponse& response) {
  return answer_bytes(response, "");
}

}  // namespace fakes
