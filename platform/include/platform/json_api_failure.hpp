#pragma once

#include <platform/http_error.hpp>
#include <platform/http_status.hpp>
#include <platform/url.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::json_api {

// The HTTP client's status type (http_status.hpp).
using platform::http_status;
using platform::HttpStatus;

// The ways an exchange with a JSON-over-HTTP service fails on the road from a request to a
// typed answer, common to every service. Each service's error type holds them as its own
// cases; their texts come from here, with the service's name where a text shows it.

// An answer with a status the request does not accept. `url` is the full URL requested, query
// pairs included; `response_text` is the body decoded by its charset, absent when unreadable.
struct UnexpectedStatusCode {
  Url url;
  HttpStatus status = 0;
  std::optional<std::string> response_text;
};
// An accepted answer without a Content-Type.
struct MissingContentTypeHeader {
  Url url;
};
// A Content-Type that does not begin with the service's prefix (letter case counts).
struct UnexpectedContentTypeHeader {
  Url url;
  std::string got;
  std::string expected;
};
// The body broke off or is not the JSON expected; the HTTP client's error says why (for a body
// that is not the record, "error decoding response body", caused by the JSON reader's message).
struct ErrorParsingResponse {
  HttpError source;
};
// The request could not be sent or no answer came.
struct RequestError {
  HttpError source;
};

using Failure = std::variant<UnexpectedStatusCode, MissingContentTypeHeader,
                             UnexpectedContentTypeHeader, ErrorParsingResponse, RequestError>;

// A service's error type derives from this to name the common cases as its own
// (GristError::RequestError).
struct FailureCases {
  using UnexpectedStatusCode = json_api::UnexpectedStatusCode;
  using MissingContentTypeHeader = json_api::MissingContentTypeHeader;
  using UnexpectedContentTypeHeader = json_api::UnexpectedContentTypeHeader;
  using ErrorParsingResponse = json_api::ErrorParsingResponse;
  using RequestError = json_api::RequestError;
};

// The fixed text of each case; `service` is the name the status text shows ("Grist").
std::string text(const UnexpectedStatusCode& failure, std::string_view service);
std::string text(const MissingContentTypeHeader& failure, std::string_view service);
std::string text(const UnexpectedContentTypeHeader& failure, std::string_view service);
std::string text(const ErrorParsingResponse& failure, std::string_view service);
std::string text(const RequestError& failure, std::string_view service);

// The HTTP client's error and its own causes for the last two cases; nothing for the others.
std::vector<std::string> causes(const UnexpectedStatusCode& failure);
std::vector<std::string> causes(const MissingContentTypeHeader& failure);
std::vector<std::string> causes(const UnexpectedContentTypeHeader& failure);
std::vector<std::string> causes(const ErrorParsingResponse& failure);
std::vector<std::string> causes(const RequestError& failure);

// One line for debugging: the case's name and its members by name, e.g.
// MissingContentTypeHeader { url: "http://h/" }.
std::string debug_form(const UnexpectedStatusCode& failure);
std::string debug_form(const MissingContentTypeHeader& failure);
std::string debug_form(const UnexpectedContentTypeHeader& failure);
std::string debug_form(const ErrorParsingResponse& failure);
std::string debug_form(const RequestError& failure);

}  // namespace platform::json_api
