#include <platform/file_output.hpp>

#include <platform/error.hpp>
#include <platform/os_error.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {
namespace {

[[noreturn]] void fail(std::string_view context, int code) {
  throw Error::context(std::string(context), Error(os_error_text(code)));
}

// Writes all of `text`, resuming after interruptions and short writes; returns 0 or the errno.
int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

void write_text_file(const std::filesystem::path& path, std::string_view text,
                     std::string_view create_context, std::string_view write_context) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    fail(create_context, errno);
  }
  struct stat status {};
  // Only a regular file is removed after a failed write: never a device or a pipe.
  const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  int code = write_all(fd, text);
  // A delayed write error (network file systems, a full disk) can show up only at close.
  if (::close(fd) != 0 && code == 0 && errno != EINTR) {
    code = errno;
  }
  if (code != 0) {
    if (regular) {
      ::unlink(path.c_str());
    }
    fail(write_context, code);
  }
}

}  // namespace platform
