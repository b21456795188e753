/*
 * Formats the five json_api failure kinds for people and for debugging. For each kind, text()
 * gives the message, causes() gives the underlying error texts, and debug_form() gives a
 * struct-like dump with quoted fields. Only UnexpectedStatusCode's message uses the service name;
 * the other text() overloads ignore it. Only ErrorParsingResponse and RequestError carry causes,
 * taken from their source's chain, while their own text stays fixed.
 */
#include <platform/json_api_failure.hpp>

#include <platform/http_status.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

namespace platform::json_api {

std::string text(const UnexpectedStatusCode& failure, std::string_view service) {
  // The response text may be absent, for example when the body could not be read in full, so it
  // goes through quoted_optional.
  return fmt::format("Unexpected HTTP status {} while interacting with {} on URL {}, got text: {}",
                     status_text(failure.status), service, failure.url.display_text(),
                     platform::quoted_optional(failure.response_text));
}

std::string text(const MissingContentTypeHeader& failure, std::string_view) {
  return fmt::format("No `Content-Type` HTTP header received while interacting with URL {}",
                     failure.url.display_text());
}

std::string text(const UnexpectedContentTypeHeader& failure, std::string_view) {
  return fmt::format(
      "Unexpected `Content-Type` HTTP header received while interacting with URL {} "
      "(got: {}, expected: {})",
      failure.url.display_text(), platform::quoted(failure.got),
      platform::quoted(failure.expected));
}

std::string text(const ErrorParsingResponse&, std::string_view) {
  return "Error parsing response";
}

std::string text(const RequestError&, std::string_view) {
  return "Error while sending an HTTP request";
}

std::vector<std::string> causes(const UnexpectedStatusCode&) {
  return {};
}

std::vector<std::string> causes(const MissingContentTypeHeader&) {
  return {};
}

std::vector<std::string> causes(const UnexpectedContentTypeHeader&) {
  return {};
}

std::vector<std::string> causes(const ErrorParsingResponse& failure) {
  return failure.source.chain();
}

std::vector<std::string> causes(const RequestError& failure) {
  return failure.source.chain();
}

std::string debug_form(const UnexpectedStatusCode& failure) {
  // Braces are doubled because fmt reads single ones as replacement fields. The status prints here
  // as a bare number, unlike the status_text used by text().
  return fmt::format("UnexpectedStatusCode {{ url: {}, status: {}, response_text: {} }}",
                     platform::quoted(failure.url.display_text()), failure.status,
                     platform::quoted_optional(failure.response_text));
}

std::string debug_form(const MissingContentTypeHeader& failure) {
  return fmt::format("MissingContentTypeHeader {{ url: {} }}",
                     platform::quoted(failure.url.display_text()));
}

std::string debug_form(const UnexpectedContentTypeHeader& failure) {
  return fmt::format("UnexpectedContentTypeHeader {{ url: {}, got: {}, expected: {} }}",
                     platform::quoted(failure.url.display_text()), platform::quoted(failure.got),
                     platform::quoted(failure.expected));
}

std::string debug_form(const ErrorParsingResponse& failure) {
  // Only the source's own text is shown here; its chain of causes goes through causes() instead.
  return fmt::format("ErrorParsingResponse {{ source: {} }}",
                     platform::quoted(failure.source.text()));
}

std::string debug_form(const RequestError& failure) {
  return fmt::format("RequestError {{ source: {} }}", platform::quoted(failure.source.text()));
}

}  // namespace platform::json_api
