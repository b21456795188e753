#pragma once

#include <platform/error.hpp>
#include <platform/http_error.hpp>
#include <platform/url.hpp>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace werkmolch_grist {

// Why a read from Grist failed. Each case has a fixed text; the subcommands hand it on unchanged
// as the general error value (text as message, causes as causes).
class GristError : public platform::ComponentError {
 public:
  // The answer's status was not 200; `response_text` is the body decoded by its charset.
  struct UnexpectedStatusCode {
    platform::Url url;
    long status = 0;
    std::optional<std::string> response_text;
  };
  // A 200 answer without a Content-Type.
  struct MissingContentTypeHeader {
    platform::Url url;
  };
  // A Content-Type that does not begin with "application/json" (letter case counts).
  struct UnexpectedContentTypeHeader {
    platform::Url url;
    std::string got;
    std::string expected;
  };
  // The body broke off or is not the expected JSON document; the HTTP client's error says why.
  struct ErrorParsingResponse {
    platform::HttpError source;
  };
  // The request could not be sent or no answer came.
  struct RequestError {
    platform::HttpError source;
  };

  using Variant = std::variant<UnexpectedStatusCode, MissingContentTypeHeader,
                               UnexpectedContentTypeHeader, ErrorParsingResponse, RequestError>;

  explicit GristError(Variant value) : value_(std::move(value)) {}

  const Variant& value() const { return value_; }

  std::string text() const override;
  // The HTTP client's error and its own causes for the last two cases; nothing otherwise.
  std::vector<std::string> causes() const override;
  // The case's name and its members by name: MissingContentTypeHeader { url: "http://h/" }.
  std::string debug_form() const;

 private:
  Variant value_;
};

}  // namespace werkmolch_grist
