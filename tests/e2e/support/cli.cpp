#include "support/cli.hpp"

#include <fmt/format.h>
#include <stdlib.h>
#include <fstream>
#include <stdexcept>

namespace e2e {

ProcessResult run_cli(const std::vector<std::string>& args, const ProcessOptions& options) {
  return run_process(WERKMOLCH_CLI_PATH, args, options);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "werkmolch-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(std::string_view name, std::string_view content) const {
  const auto file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + file.string());
  }
  return file;
}

std::string config_json(std::string_view openproject_base_url, std::string_view extra) {
  return fmt::format(
      R"({{"openproject": {{"base_url": "{}", "api_key": "secret-api-key"}},
 "bauhof": {{"dauerauftrag_work_package_type_id": 1, "dauerauftrag_work_package_status_id": 2}}{}}})",
      openproject_base_url, extra);
}

}  // namespace e2e
