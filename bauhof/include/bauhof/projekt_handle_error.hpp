#pragma once

#include <platform/error.hpp>
#include <platform/variant_error.hpp>
#include <werkmolch_openproject/api_error.hpp>

#include <string>
#include <variant>
#include <vector>

namespace bauhof {

// The cases of ProjektHandleError.
struct ProjektHandleErrorCases {
  struct OpenProjectError {
    werkmolch_openproject::OpenProjectApiError source;
  };
  // Kept for the structure of the error; no operation reports it (database failures come as
  // SubsystemError).
  struct DatabaseError {
    platform::Error source;
  };
  struct MissingDatabase {};
  struct SubsystemError {
    platform::Error source;
  };

  using Variant = std::variant<OpenProjectError, DatabaseError, MissingDatabase, SubsystemError>;
};

// The error of the project handle's operations. An API failure keeps the client's error as its
// cause; a database failure comes as SubsystemError over the database handle's general error
// value ("Problem in subsystem" → "In function ..." → the client's error).
class ProjektHandleError : public platform::VariantError<ProjektHandleErrorCases> {
 public:
  using VariantError::VariantError;

  std::string text() const override;
  std::vector<std::string> causes() const override;
  // The variant's name and its members, e.g. SubsystemError { source: "Problem ..." }.
  std::string debug_form() const;
};

}  // namespace bauhof
