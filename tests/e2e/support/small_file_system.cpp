#include "support/small_file_system.hpp"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr std::size_t kPage = 4096;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

SmallFileSystem::SmallFileSystem(std::filesystem::path mount_point, std::size_t bytes)
    : path_(std::move(mount_point)) {
  std::filesystem::create_directories(path_);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    fail("mounting a tmpfs on " + path_.string() + " (needs root)");
  }
}

SmallFileSystem::~SmallFileSystem() {
  ::umount2(path_.c_str(), MNT_DETACH);
  ::rmdir(path_.c_str());
}

void SmallFileSystem::fill(std::size_t free_pages) const {
  const auto filler = path_ / "filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    fail("creating " + filler.string());
  }
  const std::vector<char> page(kPage, 'f');
  std::size_t size = 0;
  while (::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
    size += page.size();
  }
  // Cutting the file gives its last pages back.
  const std::size_t kept = size > free_pages * kPage ? size - free_pages * kPage : 0;
  if (errno != ENOSPC || ::ftruncate(fd, static_cast<off_t>(kept)) != 0) {
    ::close(fd);
    fail("filling " + path_.string());
  }
  ::close(fd);
}

}  // namespace e2e
