#pragma once

#include <platform/error.hpp>
#include <platform/http_status.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// What went wrong with an HTTP exchange, for callers that react differently (the texts are for
// people, the kind is for code).
enum class HttpErrorKind {
  Setup,           // the client could not be built (refused proxy URL, libcurl failure)
  InvalidRequest,  // refused before sending: bad method token or header
  Connect,         // name resolution or TCP connection failed
  Tls,             // handshake or certificate verification failed
  Timeout,         // connect timeout, or no data moved for the stall timeout
  Redirect,        // too many redirects
  Request,         // any other failure before the answer's head was complete
  Body,            // the answer's body could not be read in full
  Decode,          // the body was read but is not what the caller expected
};

// The head of the final answer (status and header fields as received), kept when the failure
// came after it, while the body was read.
struct HttpAnswerHead {
  HttpStatus status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
};

// The HTTP client's error. Its text names the URL and the reason, e.g.
// "error sending request for url (http://127.0.0.1:1/x): Couldn't connect to server".
class HttpError : public ComponentError {
 public:
  HttpError(HttpErrorKind kind, std::string text, std::vector<std::string> causes = {},
            std::optional<HttpAnswerHead> head = std::nullopt);

  // "error decoding response body", caused by `cause` (e.g. the JSON reader's message): for
  // callers that read an answer's body into a record.
  static HttpError decoding(const ComponentError& cause);
  static HttpError decoding(std::string cause_text);

  HttpErrorKind kind() const { return kind_; }
  bool is_timeout() const { return kind_ == HttpErrorKind::Timeout; }
  // Present when the answer's head had arrived before the failure (a body that broke off or
  // stalled), so that a caller can still judge the answer by its status and headers.
  const std::optional<HttpAnswerHead>& head() const { return head_; }

  std::string text() const override { return text_; }
  std::vector<std::string> causes() const override { return causes_; }

 private:
  HttpErrorKind kind_;
  std::string text_;
  std::vector<std::string> causes_;
  std::optional<HttpAnswerHead> head_;
};

}  // namespace platform
