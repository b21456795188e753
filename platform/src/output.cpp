#include <platform/output.hpp>

#include <platform/error.hpp>
#include <platform/log.hpp>
#include <platform/os_error.hpp>

#include <fmt/format.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

void print_stdout(std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0) {
    const int code = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    throw Error(fmt::format("failed printing to stdout: {}", os_error_text(code)));
  }
}

void explicit_stop(std::string_view target, std::string_view message) {
  LOG_ERROR(target, "{}", message);
  std::fflush(stdout);
  std::_Exit(1);
}

}  // namespace platform
