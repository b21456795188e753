#pragma once

#include <werkmolch_openproject_db/config.hpp>

#include <platform/error.hpp>
#include <scratch_database.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace werkmolch_openproject_db {

// The configuration section for `db` over TCP.
inline OpenProjectDbConfig config_for(const pgtest::ScratchDatabase& db) {
  const auto& cluster = pgtest::Cluster::get();
  return {db.name(), cluster.user, cluster.password, "127.0.0.1", cluster.port};
}

// The message and causes of the general error value that `action` throws.
template <class F>
std::vector<std::string> error_chain(F action) {
  try {
    action();
  } catch (const platform::Error& error) {
    return error.chain();
  }
  ADD_FAILURE() << "no error thrown";
  return {};
}

}  // namespace werkmolch_openproject_db
