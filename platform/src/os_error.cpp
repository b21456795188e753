/*
 * Turns an OS error code into the system's message followed by "(os error N)".
 */
#include <platform/os_error.hpp>

#include <fmt/format.h>
#include <system_error>

namespace platform {

std::string os_error_text(int code) {
  return fmt::format("{} (os error {})", std::system_category().message(code), code);
}

}  // namespace platform
