#pragma once

#include <platform/error.hpp>
#include <platform/json_api_client.hpp>
#include <platform/variant_error.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace werkmolch_openproject {

// The cases of OpenProjectApiError: the common failures of the answer layer and OpenProject's
// own.
struct OpenProjectApiErrorCases : platform::json_api::FailureCases {
  // OpenProject's own: the custom-field lookups.
  struct CustomFieldCanNotBeResolved {
    std::string name;
    std::uint64_t project_id = 0;
    std::string work_package_type_href;
  };
  struct NoCustomFieldValuesFound {
    std::string key;
    std::uint64_t project_id = 0;
    std::string work_package_type_href;
  };
  struct NotACustomFieldKey {
    std::string value;
  };

  using Variant =
      std::variant<UnexpectedStatusCode, MissingContentTypeHeader, UnexpectedContentTypeHeader,
                   ErrorParsingResponse, RequestError, CustomFieldCanNotBeResolved,
                   NoCustomFieldValuesFound, NotACustomFieldKey>;
};

// The error of every operation of the OpenProject client: what went wrong on the way from a
// request to a typed answer (status, Content-Type, body), and the custom-field lookups that
// cannot give an answer. Each variant has a fixed text; only ErrorParsingResponse and
// RequestError have a cause, the HTTP client's error: for a body that broke off its read error,
// for a body that is not the JSON expected "error decoding response body", itself caused by the
// JSON reader's message.
class OpenProjectApiError : public platform::VariantError<OpenProjectApiErrorCases> {
 public:
  using VariantError::VariantError;

  std::string text() const override;
  std::vector<std::string> causes() const override;
  // One line for debugging: the variant name and its members in braces, e.g.
  // MissingContentTypeHeader { url: "http://h/api/v3/projects" }.
  std::string diagnostic() const;
};

// The Content-Type prefix every OpenProject answer must carry.
inline constexpr const char* kExpectedContentType = "application/hal+json";

// OpenProject's texts and rules for the common answer layer: status texts name "OpenProject",
// answers are kExpectedContentType, and a Content-Type that is no text is an unexpected one.
extern const platform::json_api::Service kOpenProjectService;

}  // namespace werkmolch_openproject
