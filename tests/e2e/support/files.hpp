#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// The whole content of a file, byte for byte. Throws std::runtime_error when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// The names directly in `directory`, dot files included, sorted.
std::vector<std::string> names_in(const std::filesystem::path& directory);

}  // namespace e2e
