#pragma once

#include <werkmolch_openproject/handle.hpp>

#include <platform/error.hpp>

#include <scoped_env.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace werkmolch_openproject::testing_support {

inline constexpr const char* kApiKey = "k3y-0f-the-depot-7781";

using fakes::ScopedEnv;

inline OpenProjectHandle handle_for(const std::string& base_url,
                                    platform::HttpClientOptions options = {},
                                    std::optional<std::string> proxy_url = std::nullopt) {
  OpenProjectConfig config{platform::Url::parse(base_url), kApiKey, std::nullopt};
  if (proxy_url) {
    config.proxy_url = platform::Url::parse(*proxy_url);
  }
  return OpenProjectHandle::create(config, options);
}

// The OpenProjectApiError that `body` throws; fails the test when it throws none.
template <class Body>
OpenProjectApiError api_error_of(Body body) {
  try {
    body();
  } catch (const OpenProjectApiError& error) {
    return error;
  }
  ADD_FAILURE() << "no OpenProjectApiError";
  return OpenProjectApiError(OpenProjectApiError::NotACustomFieldKey{"<none>"});
}

// The general error value that `body` throws; fails the test when it throws none.
template <class Body>
platform::Error general_error_of(Body body) {
  try {
    body();
  } catch (const platform::Error& error) {
    return error;
  }
  ADD_FAILURE() << "no platform::Error";
  return platform::Error("<none>");
}

}  // namespace werkmolch_openproject::testing_support
