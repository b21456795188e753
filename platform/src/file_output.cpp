#include <platform/file_output.hpp>

#include <platform/error.hpp>
#include <platform/os_error.hpp>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace platform {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;
// Room in a file name (NAME_MAX 255) for the dot and the temporary suffix.
constexpr std::size_t kMaxTemporaryStem = 200;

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

// Closes `fd`; returns `code`, or the error of close when that is the first one. A delayed write
// error (network file systems, a full disk) can show up only at close.
int close_keeping_first_error(int fd, int code) {
  if (::close(fd) != 0 && code == 0 && errno != EINTR) {
    return errno;
  }
  return code;
}

// The file that a write to `path` reaches: `path` itself, or the end of its chain of symbolic
// links (which need not exist yet).
fs::path final_target(const fs::path& path, std::string_view create_context) {
  fs::path target = path;
  for (int links = 0;; ++links) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return target;
    }
    if (links == kMaxLinks) {
      fail(create_context, ELOOP);
    }
    std::error_code error;
    const fs::path link = fs::read_symlink(target, error);
    if (error) {
      fail(create_context, error.value());
    }
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
}

// A device or a FIFO cannot be replaced by a file: it gets the text in place, as before.
void write_in_place(const fs::path& path, std::string_view text, std::string_view create_context,
                    std::string_view write_context) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    fail(create_context, errno);
  }
  const int code = close_keeping_first_error(fd, write_all(fd, text));
  if (code != 0) {
    fail(write_context, code);
  }
}

// The process id keeps runs apart, the random part calls within a run; should the random
// source fail, the attempt number still makes every try a new name.
std::string temporary_suffix(int attempt) {
  std::uint32_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != sizeof value) {
    value = static_cast<std::uint32_t>(attempt);
  }
  return fmt::format("{}-{:08x}", ::getpid(), value);
}

// A temporary file of its own beside `target`, created exclusively; returns its descriptor.
int create_temporary(const fs::path& target, fs::path& temporary, std::string_view create_context) {
  const std::string stem = target.filename().string().substr(0, kMaxTemporaryStem);
  for (int attempt = 0;; ++attempt) {
    temporary = target.parent_path() / fmt::format(".{}.tmp-{}", stem, temporary_suffix(attempt));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      return fd;
    }
    if (errno != EEXIST || attempt == 100) {
      fail(create_context, errno);
    }
  }
}

// Makes the rename durable where it can. A directory that may be written but not read (mode
// 0333) cannot be opened for this, and a file system that cannot flush a directory says EINVAL:
// the file is in place whole either way, so neither is a failure. A failed flush (EIO) is.
int sync_directory(const fs::path& directory) {
  const int fd =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return 0;
  }
  const int code = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
  return close_keeping_first_error(fd, code);
}

}  // namespace

void write_text_file(const fs::path& path, std::string_view text, std::string_view create_context,
                     std::string_view write_context) {
  struct stat status {};
  std::optional<mode_t> old_mode;
  const bool exists = ::stat(path.c_str(), &status) == 0;
  if (exists && S_ISDIR(status.st_mode)) {
    fail(create_context, EISDIR);
  }
  if (exists && !S_ISREG(status.st_mode)) {
    write_in_place(path, text, create_context, write_context);
    return;
  }
  const fs::path target = final_target(path, create_context);
  if (exists) {
    // The links' own texts must lead to the file itself; a link of /proc to a deleted file names
    // no place where a new file could take its name.
    struct stat reached {};
    if (::stat(target.c_str(), &reached) != 0 || reached.st_dev != status.st_dev ||
        reached.st_ino != status.st_ino) {
      write_in_place(path, text, create_context, write_context);
      return;
    }
    old_mode = status.st_mode & 07777;
  }
  fs::path temporary;
  const int fd = create_temporary(target, temporary, create_context);
  int code = old_mode && ::fchmod(fd, *old_mode) != 0 ? errno : 0;
  if (code == 0) {
    code = write_all(fd, text);
  }
  if (code == 0 && ::fsync(fd) != 0) {
    code = errno;
  }
  code = close_keeping_first_error(fd, code);
  if (code == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
    code = errno;
  }
  if (code != 0) {
    ::unlink(temporary.c_str());
    fail(write_context, code);
  }
  code = sync_directory(target.parent_path());
  if (code != 0) {
    fail(write_context, code);
  }
}

}  // namespace platform
