#include <config_loader/load_data_file.hpp>

#include <platform/os_error.hpp>
#include <platform/text.hpp>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace config_loader {
namespace {

[[noreturn]] void fail_read(const std::filesystem::path& path, std::string io_error) {
  throw KolderConfigError(path, {ConfigErrorCause::FileRead{std::move(io_error)}});
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { ::close(fd_); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A directory reports the system's own error, as reading it would.
void check_regular_file(const std::filesystem::path& path, int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    fail_read(path, platform::os_error_text(errno));
  }
  if (S_ISDIR(status.st_mode)) {
    fail_read(path, platform::os_error_text(EISDIR));
  }
  if (!S_ISREG(status.st_mode)) {
    fail_read(path, "not a regular file");
  }
}

// Read with plain system calls so that every failure reports the system's own error. A file
// that grows past the limit while it is read is refused as well.
std::string read_whole_file(const std::filesystem::path& path) {
  // Opened without blocking, so that a FIFO without a writer is refused instead of waited for.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    fail_read(path, platform::os_error_text(errno));
  }
  const FileDescriptor file(fd);
  check_regular_file(path, fd);
  std::string text;
  char buffer[64 * 1024];
  while (true) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      fail_read(path, platform::os_error_text(errno));
    }
    if (count == 0) {
      return text;
    }
    if (text.size() + static_cast<std::size_t>(count) > kMaxDataFileBytes) {
      fail_read(path, fmt::format("file is larger than {} MiB", kMaxDataFileBytes >> 20));
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

// The part of the last path component after its last ".", when that "." is not the
// component's first character.
std::optional<std::string> extension(const std::filesystem::path& path) {
  std::string_view text = path.native();
  while (text.size() > 1 && text.back() == '/') {
    text.remove_suffix(1);
  }
  const std::string_view name = text.substr(text.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  if (name == ".." || dot == std::string_view::npos || dot == 0) {
    return std::nullopt;
  }
  return std::string(name.substr(dot + 1));
}

}  // namespace

std::string read_data_file_text(const std::filesystem::path& path) {
  std::string text = read_whole_file(path);
  if (!platform::is_valid_utf8(text)) {
    fail_read(path, "stream did not contain valid UTF-8");
  }
  if (extension(path) == "toml") {
    throw KolderConfigError(
        path, {ConfigErrorCause::FormatNotAllowed{ConfigFormat::Toml, ConfigFormat::Json}});
  }
  return text;
}

}  // namespace config_loader
