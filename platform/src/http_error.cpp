/*
 * Builds HttpError values. The constructor stores the kind, the text, the cause texts and an
 * optional answer head. Both decoding overloads make a Decode error with a fixed text.
 */
#include <platform/http_error.hpp>

namespace platform {

HttpError::HttpError(HttpErrorKind kind, std::string text, std::vector<std::string> causes,
                     std::optional<HttpAnswerHead> head)
    : kind_(kind), text_(std::move(text)), causes_(std::move(causes)), head_(std::move(head)) {}

HttpError HttpError::decoding(const ComponentError& cause) {
  return HttpError(HttpErrorKind::Decode, "error decoding response body", cause.chain());
}

HttpError HttpError::decoding(std::string cause_text) {
  return HttpError(HttpErrorKind::Decode, "error decoding response body", {std::move(cause_text)});
}

}  // namespace platform
