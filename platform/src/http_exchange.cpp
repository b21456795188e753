/*
 * Implements the libcurl header and body callbacks that fill an Exchange, and maps curl result
 * codes to error kinds. on_header sees every answer curl reads, interim and followed redirects
 * included. Each status line restarts the head, so the head left at the end is the last one.
 * on_body appends bytes up to the limit, and error_kind uses final_head_complete to tell a failed
 * body read from a failed request.
 */
#include "http_exchange.hpp"

#include <algorithm>

namespace platform::detail {
namespace {

// "HTTP/1.1 404 Not Found" and "HTTP/2 404" alike.
HttpStatus parse_status(std::string_view line) {
  const auto blank = line.find(' ');
  // The line needs a blank followed by three characters. For "HTTP/2 404" the blank is at 6 and
  // the size is 10, which equals 6 + 4, so it passes. A missing or non-digit code yields 0.
  if (blank == std::string_view::npos || line.size() < blank + 4) {
    return 0;
  }
  HttpStatus status = 0;
  for (char c : line.substr(blank + 1, 3)) {
    if (c < '0' || c > '9') {
      return 0;
    }
    status = static_cast<HttpStatus>(status * 10 + (c - '0'));
  }
  return status;
}

bool is_followed_redirect(const Exchange& exchange) {
  const long s = exchange.status;
  if (!exchange.follows_redirects || s < 300 || s >= 400 || s == 304) {
    return false;
  }
  return std::any_of(exchange.headers.begin(), exchange.headers.end(),
                     [](const auto& h) { return equals_ignoring_case(h.first, "Location"); });
}

}  // namespace

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::size_t length = size * count;
  std::string_view line(data, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  if (line.starts_with("HTTP/")) {
    exchange.headers.clear();
    exchange.status = parse_status(line);
    exchange.in_head = true;
    exchange.final_head_complete = false;
  } else if (!exchange.in_head) {
    // Trailer fields after a chunked body are not part of the head.
  } else if (line.empty()) {
    exchange.in_head = false;
    // A 1xx head, or a redirect curl will follow, leaves this false, so a failure in the next step
    // counts as a failed request, not a failed body read.
    exchange.final_head_complete = exchange.status >= 200 && !is_followed_redirect(exchange);
  } else if ((line.front() == ' ' || line.front() == '\t') && !exchange.headers.empty()) {
    auto& value = exchange.headers.back().second;
    value += ' ';
    value += trim_blanks(line);
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    exchange.headers.emplace_back(line.substr(0, colon), trim_blanks(line.substr(colon + 1)));
  }
  return length;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::size_t length = size * count;
  // The check subtracts instead of adding, so the sum cannot overflow. With a limit of 10 and 8
  // bytes held, a 3-byte chunk is refused because 3 > 2.
  if (exchange.max_body_bytes != 0 && length > exchange.max_body_bytes - exchange.body.size()) {
    exchange.body_too_large = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  exchange.body.append(data, length);
  return length;
}

HttpErrorKind error_kind(CURLcode code, bool final_head_complete) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return HttpErrorKind::Timeout;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return HttpErrorKind::Connect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return HttpErrorKind::Tls;
    case CURLE_TOO_MANY_REDIRECTS:
      return HttpErrorKind::Redirect;
    default:
      return final_head_complete ? HttpErrorKind::Body : HttpErrorKind::Request;
  }
}

}  // namespace platform::detail
