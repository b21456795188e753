#include <werkmolch_openproject/api_error.hpp>

#include <platform/overloaded.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <utility>

namespace werkmolch_openproject {
namespace {

using E = OpenProjectApiError;

[[noreturn]] void raise(platform::json_api::Failure failure) {
  std::visit([](auto&& common) { throw E(std::forward<decltype(common)>(common)); },
             std::move(failure));
  std::unreachable();
}

}  // namespace

const platform::json_api::Service kOpenProjectService{
    .name = "OpenProject",
    .content_type = kExpectedContentType,
    .unreadable_content_type_is_general_error = false,
    .raise_failure = &raise,
};

std::string OpenProjectApiError::text() const {
  return std::visit(
      platform::Overloaded{
          [](const auto& common) {
            return platform::json_api::text(common, kOpenProjectService.name);
          },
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
      variant());
}

std::vector<std::string> OpenProjectApiError::causes() const {
  return std::visit(
      platform::Overloaded{
          [](const auto& common) { return platform::json_api::causes(common); },
          [](const E::CustomFieldCanNotBeResolved&) { return std::vector<std::string>{}; },
          [](const E::NoCustomFieldValuesFound&) { return std::vector<std::string>{}; },
          [](const E::NotACustomFieldKey&) { return std::vector<std::string>{}; },
      },
      variant());
}

std::string OpenProjectApiError::diagnostic() const {
  return std::visit(
      platform::Overloaded{
          [](const auto& common) { return platform::json_api::debug_form(common); },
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
      variant());
}

}  // namespace werkmolch_openproject
