/*
 * Builds the stream handlers behind the broken answers. Each renders a CannedResponse with
 * raw_answer or keep_alive_answer, then cuts, slows, extends or withholds it on the RawConnection.
 * forward_losing_answers relays each request to a FakeServer through passed_on before it decides
 * whether to answer.
 */
#include "hostile_answers.hpp"

#include <fmt/format.h>
#include <httplib.h>

namespace fakes {
namespace {

// These fields belong to one hop: the client and answer_bytes write their own Content-Length, Host
// and connection handling.
bool is_hop_field(const std::string& name) {
  return equals_ignoring_case(name, "Connection") || equals_ignoring_case(name, "Keep-Alive") ||
         equals_ignoring_case(name, "Content-Length") ||
         equals_ignoring_case(name, "Transfer-Encoding") || equals_ignoring_case(name, "Host");
}

// `request` sent to `upstream` as it came, and its answer; a 502 when upstream fails.
CannedResponse passed_on(const FakeServer& upstream, const RecordedRequest& request) {
  httplib::Client client("127.0.0.1", upstream.port());
  client.set_url_encode(false);  // the target goes on exactly as it came
  httplib::Request forwarded;
  forwarded.method = request.method;
  forwarded.path = request.target;
  forwarded.body = request.body;
  for (const auto& [name, value] : request.headers) {
    if (!is_hop_field(name)) {
      forwarded.headers.emplace(name, value);
    }
  }
  const auto result = client.send(forwarded);
  if (!result) {
    return CannedResponse::text("upstream failed", 502);
  }
  CannedResponse response;
  response.status = result->status;
  response.body = result->body;
  for (const auto& [name, value] : result->headers) {
    // Content-Type goes into content_type so answer_bytes writes it exactly once.
    if (equals_ignoring_case(name, "Content-Type")) {
      response.content_type = value;
    } else if (!is_hop_field(name)) {
      response.headers.emplace_back(name, value);
    }
  }
  return response;
}

}  // namespace

RawFakeServer::StreamHandler reset_mid_body(const CannedResponse& response) {
  return [answer = short_body(response)](RawConnection& connection, const RecordedRequest&) {
    connection.send(answer);
    connection.pause(std::chrono::milliseconds(50));  // the client has read the head by now
    // Sets SO_LINGER so the close after the handler returns sends a reset; serve() then skips its
    // orderly shutdown.
    connection.reset();
  };
}

std::string short_body(const CannedResponse& response) {
  const std::string whole = raw_answer(response);
  // Cuts the rounded-up half of the body off the end while the head still announces the full
  // length. A 5-byte body keeps 2 bytes; an empty body is sent whole.
  return whole.substr(0, whole.size() - (response.body.size() + 1) / 2);
}

RawFakeServer::StreamHandler trickle(const CannedResponse& response,
                                     std::chrono::milliseconds interval) {
  return
      [answer = raw_answer(response), interval](RawConnection& connection, const RecordedRequest&) {
        for (const char c : answer) {
          // Stops as soon as the client is gone or the server stops, so stop() is not held up for
          // the remaining bytes.
          if (!connection.send(std::string_view(&c, 1)) || !connection.pause(interval)) {
            return;
          }
        }
      };
}

RawFakeServer::StreamHandler endless_body(std::string content_type) {
  return [content_type](RawConnection& connection, const RecordedRequest&) {
    if (!connection.send(fmt::format(
            "HTTP/1.1 200 OK\r\nContent-Type: {}\r\nConnection: close\r\n\r\n[", content_type))) {
      return;
    }
    std::string chunk;
    // Builds a 64 KiB chunk ("0," 32768 times) and writes it until send fails.
    for (int i = 0; i < 32 * 1024; ++i) {
      chunk += "0,";
    }
    while (connection.send(chunk)) {
    }
  };
}

RawFakeServer::StreamHandler forward_losing_answers(
    const FakeServer& upstream, std::function<bool(const RecordedRequest&)> lose_answer) {
  // `upstream` is held by reference and must outlive the handler.
  return [&upstream, lose_answer = std::move(lose_answer)](RawConnection& connection,
                                                           const RecordedRequest& request) {
    // Upstream receives and acts on the request before lose_answer decides whether the answer is
    // lost.
    const CannedResponse response = passed_on(upstream, request);
    if (lose_answer(request)) {
      connection.hang_up();
      return;
    }
    connection.send(keep_alive_answer(response));
  };
}

std::string nested_arrays(std::size_t depth) {
  // Depth 3 gives "[[[]]]"; depth 0 gives an empty string.
  return std::string(depth, '[') + std::string(depth, ']');
}

}  // namespace fakes
