#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fakes {

using Fields = std::vector<std::pair<std::string, std::string>>;

// One request as a fake server received it, for tests to assert what a client sent.
struct RecordedRequest {
  std::string method;
  // The request target as sent: "/path?query", or the absolute form "http://host/path" when the
  // client took the server for its proxy.
  std::string target;
  std::string path;    // the target up to "?", not decoded
  std::string query;   // after "?", not decoded; empty without one
  Fields query_pairs;  // the query read as application/x-www-form-urlencoded
  Fields headers;      // names as sent
  std::string body;
  int remote_port = -1;  // the client's port: one value per TCP connection

  // The first header named `name` (letter case ignored).
  std::optional<std::string> header(std::string_view name) const;
  // The value of the first query pair named `name`.
  std::optional<std::string> query_value(std::string_view name) const;
};

// A request made from the parts of its head; splits and decodes the target.
RecordedRequest make_recorded_request(std::string method, std::string target, Fields headers,
                                      std::string body, int remote_port);

// Reads "a=1&b=x+y%21" into pairs: "+" is a blank and %XX a byte.
Fields parse_form_urlencoded(std::string_view query);

// What a fake server answers.
struct CannedResponse {
  int status = 200;
  // Without one the answer has no Content-Type. (FakeServer, on cpp-httplib, labels a non-empty
  // body "text/plain" regardless; RawFakeServer sends exactly what is given.)
  std::optional<std::string> content_type;
  std::string body;
  Fields headers;  // further header fields
  // Accept the request and never answer it, until the server stops.
  bool stall = false;
  // Announce the whole body's length but send only this many bytes, then close the connection.
  std::optional<std::size_t> break_off_after;

  static CannedResponse json(std::string body, int status = 200);
  static CannedResponse hal_json(std::string body, int status = 200);
  static CannedResponse text(std::string body, int status = 200);
  static CannedResponse redirect(std::string location, int status = 302);
  static CannedResponse stalled();
};

bool equals_ignoring_case(std::string_view a, std::string_view b);

}  // namespace fakes
