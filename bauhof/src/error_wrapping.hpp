#pragma once

#include <bauhof/projekt_handle_error.hpp>

#include <werkmolch_openproject/api_error.hpp>

namespace bauhof::detail {

// Runs an API request; its client error becomes OpenProjectError.
template <class F>
auto api(F request) {
  try {
    return request();
  } catch (const werkmolch_openproject::OpenProjectApiError& error) {
    throw ProjektHandleError(ProjektHandleError::OpenProjectError{error});
  }
}

// Runs a database operation; its general error value becomes SubsystemError.
template <class F>
auto subsystem(F operation) {
  try {
    return operation();
  } catch (const platform::Error& error) {
    throw ProjektHandleError(ProjektHandleError::SubsystemError{error});
  }
}

}  // namespace bauhof::detail
