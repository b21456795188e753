#include <config_loader/load_data_file.hpp>

#include <platform/os_error.hpp>
#include <platform/text.hpp>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace config_loader {
namespace {

[[noreturn]] void fail_read(const std::filesystem::path& path, std::string io_error) {
  throw KolderConfigError(path, {ConfigErrorCause::FileRead{std::move(io_error)}});
}

// Read with plain system calls so that every failure, a directory included, reports the
// system's own error.
std::string read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    fail_read(path, platform::os_error_text(errno));
  }
  std::string text;
  char buffer[64 * 1024];
  while (true) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      const int error = errno;
      ::close(fd);
      fail_read(path, platform::os_error_text(error));
    }
    if (count == 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return text;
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
