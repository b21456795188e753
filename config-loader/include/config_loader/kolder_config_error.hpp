#pragma once

#include <platform/error.hpp>
#include <platform/json_source.hpp>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace config_loader {

// The two data-file formats the loader knows by name; it reads only JSON.
enum class ConfigFormat { Json, Toml };

// "json" or "toml".
std::string_view format_text(ConfigFormat format);

// Why a data file could not be loaded.
struct ConfigErrorCause {
  // The file could not be opened or read, is not a regular file or too large, or its bytes are
  // not UTF-8.
  struct FileRead {
    std::string io_error;  // the system's I/O error text, or why the file was refused
  };
  // The text is not a JSON document of the expected record.
  struct Json {
    platform::json::ReadError error;
  };
  // The file name asks for a format this loader does not read.
  struct FormatNotAllowed {
    ConfigFormat format;
    ConfigFormat prefer;
  };

  std::variant<FileRead, Json, FormatNotAllowed> value;
};

// The data-file loader's error: the path exactly as the caller gave it, and the cause.
class KolderConfigError : public platform::ComponentError {
 public:
  KolderConfigError(std::filesystem::path path, ConfigErrorCause cause);

  const std::filesystem::path& path() const { return path_; }
  const ConfigErrorCause& cause() const { return cause_; }

  // "Error while reading file \"<path>\": <I/O error>",
  // "Unable to parse file as json \"<path>\":\n<JSON error>", or
  // "Unable to parse file \"<path>\": Using toml here is not allowed, please prefer json. ".
  std::string text() const override;
  // The I/O error or the JSON reader's error; nothing for a refused format.
  std::vector<std::string> causes() const override;
  // KolderConfigError { path: "<path>", cause: FileRead("...") } and the like.
  std::string debug_form() const;

 private:
  std::filesystem::path path_;
  ConfigErrorCause cause_;
};

}  // namespace config_loader
