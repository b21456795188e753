#include <werkmolch_openproject/api_error.hpp>

#include <platform/http_status.hpp>
#include <platform/overloaded.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

namespace werkmolch_openproject {
std::string OpenProjectApiError::text() const {
  using E = OpenProjectApiError;
  return std::visit(
      platform::Overloaded{
          [](const E::UnexpectedStatusCode& e) {
            return fmt::format(
                "Unexpected HTTP status {} while interacting with OpenProject on URL {}, got "
                "text: {}",
                platform::status_text(e.status), e.url.text(),
                platform::quoted_optional(e.response_text));
          },
          [](const E::MissingContentTypeHeader& e) {
            return fmt::format(
                "No `Content-Type` HTTP header received while interacting with URL {}",
                e.url.text());
          },
          [](const E::UnexpectedContentTypeHeader& e) {
            return fmt::format(
                "Unexpected `Content-Type` HTTP header received while interacting with URL {} "
                "(got: {}, expected: {})",
                e.url.text(), platform::quoted(e.got), platform::quoted(e.expected));
          },
          [](const E::ErrorParsingResponse&) { return std::string("Error parsing response"); },
          [](const E::RequestError&) { return std::string("Error while sending an HTTP request"); },
          [](const E::CustomFieldCanNotBeResolved& e) {
            return fmt::format(
                "The custom field name {} could not be resolved for project id {} and work "
                "package type {}",
                platform::quoted(e.name), e.project_id, platform::quoted(e.work_package_type_href));
          },
          [](const E::NoCustomFieldValuesFound& e) {
            return fmt::format(
                "No list of values could be found for custom field {} project id {} and work "
                "package type {}, does the field exist and is it a list?",
                platform::quoted(e.key), e.project_id, platform::quoted(e.work_package_type_href));
          },
          [](const E::NotACustomFieldKey& e) {
            return fmt::format(
                "The value {} is not a valid custom field key. Expected the format "
                "\"customField1\".",
                platform::quoted(e.value));
          },
      },
      variant_);
}

std::vector<std::string> OpenProjectApiError::causes() const {
  if (const auto* e = get_if<ErrorParsingResponse>()) {
    return e->source.chain();
  }
  if (const auto* e = get_if<RequestError>()) {
    return e->source.chain();
  }
  return {};
}

std::string OpenProjectApiError::diagnostic() const {
  using E = OpenProjectApiError;
  return std::visit(
      platform::Overloaded{
          [](const E::UnexpectedStatusCode& e) {
            return fmt::format("UnexpectedStatusCode {{ url: {}, status: {}, response_text: {} }}",
                               platform::quoted(e.url.text()), e.status,
                               platform::quoted_optional(e.response_text));
          },
          [](const E::MissingContentTypeHeader& e) {
            return fmt::format("MissingContentTypeHeader {{ url: {} }}",
                               platform::quoted(e.url.text()));
          },
          [](const E::UnexpectedContentTypeHeader& e) {
            return fmt::format("UnexpectedContentTypeHeader {{ url: {}, got: {}, expected: {} }}",
                               platform::quoted(e.url.text()), platform::quoted(e.got),
                               platform::quoted(e.expected));
          },
          [](const E::ErrorParsingResponse& e) {
            return fmt::format("ErrorParsingResponse {{ source: {} }}",
                               platform::quoted(e.source.text()));
          },
          [](const E::RequestError& e) {
            return fmt::format("RequestError {{ source: {} }}", platform::quoted(e.source.text()));
          },
          [](const E::CustomFieldCanNotBeResolved& e) {
            return fmt::format(
                "CustomFieldCanNotBeResolved {{ name: {}, project_id: {}, "
                "work_package_type_href: {} }}",
                platform::quoted(e.name), e.project_id, platform::quoted(e.work_package_type_href));
          },
          [](const E::NoCustomFieldValuesFound& e) {
            return fmt::format(
                "NoCustomFieldValuesFound {{ key: {}, project_id: {}, work_package_type_href: {} "
                "}}",
                platform::quoted(e.key), e.project_id, platform::quoted(e.work_package_type_href));
          },
          [](const E::NotACustomFieldKey& e) {
            return fmt::format("NotACustomFieldKey {{ value: {} }}", platform::quoted(e.value));
          },
      },
      variant_);
}

}  // namespace werkmolch_openproject
