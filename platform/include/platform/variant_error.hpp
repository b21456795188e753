#pragma once

#include <platform/error.hpp>

#include <utility>
#include <variant>

namespace platform {

// A component error that is one of several cases, each a struct with the members it reports.
// `Cases` declares the case structs and `Variant`, the std::variant of them. An error type
// derives from VariantError<Cases>, so it names the cases as its own (ProjektHandleError::
// MissingDatabase), and gives each case its text and causes.
template <class Cases>
class VariantError : public ComponentError, public Cases {
 public:
  using Variant = typename Cases::Variant;

  explicit VariantError(Variant variant) : variant_(std::move(variant)) {}

  const Variant& variant() const { return variant_; }
  // The case's members when the error is of case V, else nullptr.
  template <class V>
  const V* get_if() const {
    return std::get_if<V>(&variant_);
  }

 private:
  Variant variant_;
};

}  // namespace platform
