// The lock that keeps two runs changing OpenProject apart.
#include <bauhof/projekt_handle.hpp>

#include "error_wrapping.hpp"

#include <platform/error.hpp>

#include <fmt/format.h>

namespace bauhof {

using detail::subsystem;

void ProjektHandle::lock_changes() const {
  const auto& db = database();
  if (subsystem([&] { return db.try_advisory_lock(kChangeLockKey); })) {
    return;
  }
  // pg_locks splits a 64-bit key into two unsigned 32-bit halves.
  const auto key = static_cast<std::uint64_t>(kChangeLockKey);
  throw platform::Error(fmt::format(
      "Another run is changing OpenProject: it holds the advisory lock {} (its session is the one "
      "whose row in pg_locks has locktype 'advisory', classid {}, objid {} and objsubid 1); "
      "nothing was changed",
      kChangeLockKey, key >> 32, key & 0xffffffffU));
}

}  // namespace bauhof
