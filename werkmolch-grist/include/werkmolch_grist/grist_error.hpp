#pragma once

#include <platform/error.hpp>
#include <platform/json_api_client.hpp>

#include <string>
#include <vector>

namespace werkmolch_grist {

// Why a read from Grist failed: one of the common failures of a JSON-over-HTTP exchange (see
// platform/json_api_failure.hpp), each with its fixed text. The subcommands hand it on unchanged
// as the general error value (text as message, causes as causes).
class GristError : public platform::ComponentError, public platform::json_api::FailureCases {
 public:
  using Variant = platform::json_api::Failure;

  explicit GristError(Variant value) : value_(std::move(value)) {}

  const Variant& value() const { return value_; }

  std::string text() const override;
  std::vector<std::string> causes() const override;
  // The case's name and its members by name: MissingContentTypeHeader { url: "http://h/" }.
  std::string debug_form() const;

 private:
  Variant value_;
};

// Grist's texts and rules for the common answer layer: status texts name "Grist", answers are
// "application/json", and a Content-Type that is no text fails as the general error value.
extern const platform::json_api::Service kGristService;

}  // namespace werkmolch_grist
