#include <werkmolch_grist/grist_error.hpp>

#include <platform/http_status.hpp>
#include <platform/overloaded.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

namespace werkmolch_grist {
std::string GristError::text() const {
  return std::visit(
      platform::Overloaded{
          [](const UnexpectedStatusCode& e) {
            return fmt::format(
                "Unexpected HTTP status {} while interacting with Grist on URL {}, got text: {}",
                platform::status_text(e.status), e.url.text(),
                platform::quoted_optional(e.response_text));
          },
          [](const MissingContentTypeHeader& e) {
            return fmt::format(
                "No `Content-Type` HTTP header received while interacting with URL {}",
                e.url.text());
          },
          [](const UnexpectedContentTypeHeader& e) {
            return fmt::format(
                "Unexpected `Content-Type` HTTP header received while interacting with URL {} "
                "(got: {}, expected: {})",
                e.url.text(), platform::quoted(e.got), platform::quoted(e.expected));
          },
          [](const ErrorParsingResponse&) { return std::string("Error parsing response"); },
          [](const RequestError&) { return std::string("Error while sending an HTTP request"); },
      },
      value_);
}

std::vector<std::string> GristError::causes() const {
  return std::visit(platform::Overloaded{
                        [](const ErrorParsingResponse& e) { return e.source.chain(); },
                        [](const RequestError& e) { return e.source.chain(); },
                        [](const auto&) { return std::vector<std::string>{}; },
                    },
                    value_);
}

std::string GristError::debug_form() const {
  return std::visit(
      platform::Overloaded{
          [](const UnexpectedStatusCode& e) {
            return fmt::format("UnexpectedStatusCode {{ url: {}, status: {}, response_text: {} }}",
                               platform::quoted(e.url.text()), e.status,
                               platform::quoted_optional(e.response_text));
          },
          [](const MissingContentTypeHeader& e) {
            return fmt::format("MissingContentTypeHeader {{ url: {} }}",
                               platform::quoted(e.url.text()));
          },
          [](const UnexpectedContentTypeHeader& e) {
            return fmt::format("UnexpectedContentTypeHeader {{ url: {}, got: {}, expected: {} }}",
                               platform::quoted(e.url.text()), platform::quoted(e.got),
                               platform::quoted(e.expected));
          },
          [](const ErrorParsingResponse& e) {
            return fmt::format("ErrorParsingResponse {{ source: {} }}",
                               platform::quoted(e.source.text()));
          },
          [](const RequestError& e) {
            return fmt::format("RequestError {{ source: {} }}", platform::quoted(e.source.text()));
          },
      },
      value_);
}

}  // namespace werkmolch_grist
