/*
 * Defines Grist's settings for the shared JSON API client. The client reports each failure through
 * raise, which throws it as a GristError. text, causes and debug_form each visit the stored case
 * and delegate to the shared json_api functions; only text passes the name "Grist".
 */
#include <werkmolch_grist/grist_error.hpp>

namespace werkmolch_grist {
namespace {

[[noreturn]] void raise(platform::json_api::Failure failure) {
  throw GristError(std::move(failure));
}

}  // namespace

const platform::json_api::Service kGristService{
    .name = "Grist",
    .content_type = "application/json",
    .unreadable_content_type_is_general_error = true,
    .raise_failure = &raise,
};

std::string GristError::text() const {
  return std::visit([](const auto& e) { return platform::json_api::text(e, kGristService.name); },
                    value_);
}

std::vector<std::string> GristError::causes() const {
  return std::visit([](const auto& e) { return platform::json_api::causes(e); }, value_);
}

std::string GristError::debug_form() const {
  return std::visit([](const auto& e) { return platform::json_api::debug_form(e); }, value_);
}

}  // namespace werkmolch_grist
