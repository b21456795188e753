#pragma once

#include <cstddef>
#include <filesystem>

namespace e2e {

// A tmpfs of `bytes` mounted on the new directory `mount_point` for one test, so that the test
// can fill a file system; unmounted and removed at the end, also when the test fails. Mounting
// needs root, as the tests run in CI and on the development machines; without it the
// constructor throws std::runtime_error and the test fails.
class SmallFileSystem {
 public:
  SmallFileSystem(std::filesystem::path mount_point, std::size_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Fills the file system with the file "filler" until `free_pages` pages of 4096 bytes are
  // left.
  void fill(std::size_t free_pages) const;

 private:
  std::filesystem::path path_;
};

}  // namespace e2e
