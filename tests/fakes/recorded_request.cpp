#include "recorded_request.hpp"

#include <algorithm>

namespace fakes {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

std::string form_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::optional<std::string> find_value(const Fields& fields, std::string_view name,
                                      bool ignore_case) {
  for (const auto& [key, value] : fields) {
    if (ignore_case ? equals_ignoring_case(key, name) : key == name) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  return find_value(headers, name, true);
}

std::optional<std::string> RecordedRequest::query_value(std::string_view name) const {
  return find_value(query_pairs, name, false);
}

Fields parse_form_urlencoded(std::string_view query) {
  Fields pairs;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) {
      continue;
    }
    const std::size_t eq = pair.find('=');
    pairs.emplace_back(form_decode(pair.substr(0, eq)),
                       eq == std::string_view::npos ? "" : form_decode(pair.substr(eq + 1)));
  }
  return pairs;
}

RecordedRequest make_recorded_request(std::string method, std::string target, Fields headers,
                                      std::string body, int remote_port) {
  RecordedRequest request;
  const std::size_t question = target.find('?');
  request.path = target.substr(0, question);
  if (question != std::string::npos) {
    request.query = target.substr(question + 1);
  }
  request.query_pairs = parse_form_urlencoded(request.query);
  request.method = std::move(method);
  request.target = std::move(target);
  request.headers = std::move(headers);
  request.body = std::move(body);
  request.remote_port = remote_port;
  return request;
}

CannedResponse CannedResponse::json(std::string body, int status) {
  CannedResponse response;
  response.status = status;
  response.content_type = "application/json";
  response.body = std::move(body);
  return response;
}

CannedResponse CannedResponse::hal_json(std::string body, int status) {
  CannedResponse response = json(std::move(body), status);
  response.content_type = "application/hal+json";
  return response;
}

CannedResponse CannedResponse::text(std::string body, int status) {
  CannedResponse response = json(std::move(body), status);
  response.content_type = "text/plain";
  return response;
}

CannedResponse CannedResponse::redirect(std::string location, int status) {
  CannedResponse response;
  response.status = status;
  response.headers.emplace_back("Location", std::move(location));
  return response;
}

CannedResponse CannedResponse::stalled() {
  CannedResponse response;
  response.stall = true;
  return response;
}

}  // namespace fakes
