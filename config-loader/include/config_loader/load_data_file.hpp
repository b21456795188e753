#pragma once

#include <config_loader/kolder_config_error.hpp>

#include <platform/json_reader.hpp>

#include <cstddef>
#include <filesystem>
#include <string>

namespace config_loader {

// The most a configuration or party file may hold; real ones hold a few kilobytes.
inline constexpr std::size_t kMaxDataFileBytes = std::size_t{4} << 20;

// Reads the whole file at `path` as UTF-8 text; a file name with the extension "toml" (exact
// case) is refused after the file was read. Anything but a regular file ("not a regular file")
// and a file of more than kMaxDataFileBytes ("file is larger than 4 MiB") are refused. Fails
// with KolderConfigError (FileRead or FormatNotAllowed).
std::string read_data_file_text(const std::filesystem::path& path);

// Loads a JSON data file (the configuration, a party file) into a T by the typed JSON reader.
// Fails with KolderConfigError; no partial record is ever returned.
template <class T>
T load_data_file(const std::filesystem::path& path) {
  const std::string text = read_data_file_text(path);
  try {
    return platform::json::from_str<T>(text);
  } catch (platform::json::ReadError& error) {
    throw KolderConfigError(path, {ConfigErrorCause::Json{std::move(error)}});
  }
}

}  // namespace config_loader
