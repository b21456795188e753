#include "hostile_answers.hpp"

#include <fmt/format.h>

namespace fakes {

RawFakeServer::StreamHandler reset_mid_body(const CannedResponse& response) {
  return [answer = short_body(response)](RawConnection& connection, const RecordedRequest&) {
    connection.send(answer);
    connection.pause(std::chrono::milliseconds(50));  // the client has read the head by now
    connection.reset();
  };
}

std::string short_body(const CannedResponse& response) {
  const std::string whole = raw_answer(response);
  return whole.substr(0, whole.size() - (response.body.size() + 1) / 2);
}

RawFakeServer::StreamHandler trickle(const CannedResponse& response,
                                     std::chrono::milliseconds interval) {
  return
      [answer = raw_answer(response), interval](RawConnection& connection, const RecordedRequest&) {
        for (const char c : answer) {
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
    for (int i = 0; i < 32 * 1024; ++i) {
      chunk += "0,";
    }
    while (connection.send(chunk)) {
    }
  };
}

std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

}  // namespace fakes
