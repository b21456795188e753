#pragma once

#include <filesystem>
#include <string>

namespace e2e {

// The whole content of a file, byte for byte. Throws std::runtime_error when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace e2e
