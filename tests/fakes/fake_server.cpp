/*
 * Runs a cpp-httplib server on a background thread and sends every method's requests through
 * Impl::serve. record() turns each request into a RecordedRequest, answer() stores it and picks a
 * route under the mutex, and fill() writes the CannedResponse; a stalled request instead waits
 * until stop(). Routes, the fallback and the recorded requests are shared between the test thread
 * and the server's threads through Impl::mutex. stop() releases stalled handlers, waits for the
 * listening loop, stops it and shuts down lingering connections before joining the thread; the
 * destructor runs it.
 */
#include "fake_server.hpp"

#include "test_certificates.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <httplib.h>
#include <sys/socket.h>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace fakes {
namespace {

// cpp-httplib passes the peer's and its own address as pseudo header fields.
bool is_pseudo_header(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
         name == "LOCAL_PORT";
}

// Drops the pseudo fields so tests see only the client's header fields; the peer port kept here is
// what connection_count() counts.
RecordedRequest record(const httplib::Request& req) {
  Fields headers;
  for (const auto& [name, value] : req.headers) {
    if (!is_pseudo_header(name)) {
      headers.emplace_back(name, value);
    }
  }
  return make_recorded_request(req.method, req.target, std::move(headers), req.body,
                               req.remote_port);
}

// cpp-httplib keeps an idle keep-alive connection open for its full timeout even after stop(),
// and stop() waits for it. Shutting down every accepted socket of `port` (found among this
// process's descriptors) ends those waits at once.
void shut_down_connections(int port) {
  std::error_code error;
  // With the error_code overload, a directory that cannot be read gives an empty loop instead of
  // an exception; entries whose name is no number are skipped.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (const std::exception&) {
      continue;
    }
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t local_length = sizeof local;
    socklen_t peer_length = sizeof peer;
    // Only sockets bound to `port` that also have a peer are shut down: the accepted connections,
    // not the listening socket, for which getpeername fails.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_length) == 0 &&
        local.sin_family == AF_INET && ntohs(local.sin_port) == port &&
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_length) == 0) {
      shutdown(fd, SHUT_RDWR);
    }
  }
}

void fill(httplib::Response& res, const CannedResponse& canned) {
  res.status = canned.status;
  for (const auto& [name, value] : canned.headers) {
    res.set_header(name, value);
  }
  const std::string type = canned.content_type.value_or("");
  if (!canned.break_off_after) {
    if (canned.content_type) {
      res.set_content(canned.body, type);
    } else {
      res.body = canned.body;
    }
    return;
  }
  // For a break-off, the content provider announces the full body length but writes only the first
  // `break_off_after` bytes and returns false, so the client sees a body cut short.
  const std::string part = canned.body.substr(0, *canned.break_off_after);
  res.set_content_provider(canned.body.size(), type,
                           [part](std::size_t, std::size_t, httplib::DataSink& sink) {
                             sink.write(part.data(), part.size());
                             return false;  // cpp-httplib then drops the connection
                           });
  // The Content-Type field set from the empty type is removed when the response names none.
  if (!canned.content_type) {
    res.headers.erase("Content-Type");
  }
}

}  // namespace

struct FakeServer::Impl {
  Scheme scheme;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  std::atomic<bool> finished{false};
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable released;
  bool stopping = false;
  std::map<std::pair<std::string, std::string>, Handler> routes;
  Handler fallback;
  std::vector<RecordedRequest> requests;

  // Records the request and copies the chosen handler while holding the mutex, then runs the
  // handler unlocked. A handler may therefore call the server's own methods, and slow handlers do
  // not block other connections. A route replaced meanwhile does not affect this request.
  CannedResponse answer(const RecordedRequest& request) {
    Handler handler;
    {
      std::lock_guard lock(mutex);
      requests.push_back(request);
      auto it = routes.find({request.method, request.path});
      handler = it != routes.end() ? it->second : fallback;
    }
    if (!handler) {
      return CannedResponse::text(fmt::format("no route for {} {}", request.method, request.path),
                                  404);
    }
    return handler(request);
  }

  void serve(const httplib::Request& req, httplib::Response& res) {
    const CannedResponse canned = answer(record(req));
    // A stalled request blocks its server thread until stop() sets `stopping`, then answers 503.
    if (canned.stall) {
      std::unique_lock lock(mutex);
      released.wait(lock, [this] { return stopping; });
      res.status = 503;
      return;
    }
    fill(res, canned);
  }
};

FakeServer::FakeServer(Scheme scheme) : impl_(std::make_unique<Impl>()) {
  impl_->scheme = scheme;
  if (scheme != Scheme::Http) {
    const auto& certs = test_certificates();
    // HttpsForAnotherName uses the other-name certificate with the same server key.
    const std::string& cert =
        scheme == Scheme::Https ? certs.server_cert_file : certs.other_name_cert_file;
    impl_->server =
        std::make_unique<httplib::SSLServer>(cert.c_str(), certs.server_key_file.c_str());
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  httplib::Server& server = *impl_->server;
  if (!server.is_valid()) {
    throw std::runtime_error("fake server: cpp-httplib server is not valid");
  }
  // Without these every answer waits for delayed ACKs and connections end after 5 requests.
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(100000);
  // The handler keeps a raw Impl pointer; the destructor's stop() joins the thread before impl_ is
  // freed.
  const auto serve = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
    impl->serve(req, res);
  };
  // ".*" sends every target of these methods to serve(), which does its own exact method-and-path
  // routing.
  server.Get(".*", serve);
  server.Post(".*", serve);
  server.Put(".*", serve);
  server.Patch(".*", serve);
  server.Delete(".*", serve);
  server.Options(".*", serve);
  // Binds a free port chosen at bind time and returns it; a non-positive value means the bind
  // failed.
  impl_->port = server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) {
    throw std::runtime_error("fake server: cannot bind to 127.0.0.1");
  }
  // `finished` tells stop() that the listening loop has returned.
  impl_->thread = std::thread([impl = impl_.get()] {
    impl->server->listen_after_bind();
    impl->finished = true;
  });
}

FakeServer::~FakeServer() {
  stop();
}

int FakeServer::port() const {
  return impl_->port;
}

std::string FakeServer::origin() const {
  return fmt::format("{}://127.0.0.1:{}", impl_->scheme == Scheme::Http ? "http" : "https",
                     impl_->port);
}

std::string FakeServer::url(std::string_view path_and_query) const {
  return origin() + std::string(path_and_query);
}

void FakeServer::on(std::string method, std::string path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[{std::move(method), std::move(path)}] = std::move(handler);
}

void FakeServer::on(std::string method, std::string path, CannedResponse response) {
  on(std::move(method), std::move(path),
     [response = std::move(response)](const RecordedRequest&) { return response; });
}

void FakeServer::otherwise(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->fallback = std::move(handler);
}

std::vector<RecordedRequest> FakeServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

// Requests over one kept-alive connection share a client port, so three requests over two
// connections count 2; clear_requests() resets this count too.
std::size_t FakeServer::connection_count() const {
  std::lock_guard lock(impl_->mutex);
  std::set<int> ports;
  for (const auto& request : impl_->requests) {
    ports.insert(request.remote_port);
  }
  return ports.size();
}

void FakeServer::clear_requests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

void FakeServer::stop() {
  // Repeated calls return here, because the thread is no longer joinable after the join below.
  if (!impl_->thread.joinable()) {
    return;
  }
  {
    std::lock_guard lock(impl_->mutex);
    // Set under the mutex so a handler between its predicate check and its wait cannot miss the
    // notification.
    impl_->stopping = true;
  }
  impl_->released.notify_all();
  // stop() before the listening loop runs would be lost, and the loop would never end.
  while (!impl_->server->is_running() && !impl_->finished) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl_->server->stop();
  // Keeps shutting down accepted sockets, including any opened after the first pass, until
  // listen_after_bind has returned.
  while (!impl_->finished) {
    shut_down_connections(impl_->port);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  impl_->thread.join();
}

}  // namespace fakes
