#pragma once

#include "support/process.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// Runs the built werkmolch-cli with `args`.
ProcessResult run_cli(const std::vector<std::string>& args, const ProcessOptions& options = {});

// A directory of its own for one test, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `content` to the file `name` inside the directory and returns its path.
  std::filesystem::path write(std::string_view name, std::string_view content) const;

 private:
  std::filesystem::path path_;
};

// A configuration file text with the given OpenProject base URL and optional extra sections
// (JSON members, each with a leading comma).
std::string config_json(std::string_view openproject_base_url, std::string_view extra = "");

}  // namespace e2e
