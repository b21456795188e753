/*
 * Renders a KolderConfigError in three ways, each by std::visit over the cause variant with one
 * lambda per alternative. text() gives the message, causes() the underlying messages, and
 * debug_form() a field-by-field form. In the text and the debug form alike, the path is quoted
 * from its native string, so it appears exactly as the caller gave it.
 */
#include <config_loader/kolder_config_error.hpp>

#include <platform/overloaded.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

namespace config_loader {
namespace {

// Any format but Json prints as Toml.
std::string_view format_debug(ConfigFormat format) {
  return format == ConfigFormat::Json ? "Json" : "Toml";
}

std::string read_error_debug(const platform::json::ReadError& error) {
  if (const auto& position = error.position()) {
    return fmt::format("Error({}, line: {}, column: {})", platform::quoted(error.message()),
                       position->line, position->column);
  }
  return fmt::format("Error({}, line: 0, column: 0)", platform::quoted(error.message()));
}

}  // namespace

// Lower-case, as in a file extension; any format but Json gives "toml".
std::string_view format_text(ConfigFormat format) {
  return format == ConfigFormat::Json ? "json" : "toml";
}

KolderConfigError::KolderConfigError(std::filesystem::path path, ConfigErrorCause cause)
    : path_(std::move(path)), cause_(std::move(cause)) {}

std::string KolderConfigError::text() const {
  const std::string path = platform::quoted(path_.native());
  return std::visit(platform::Overloaded{
                        [&](const ConfigErrorCause::FileRead& c) {
                          return fmt::format("Error while reading file {}: {}", path, c.io_error);
                        },
                        [&](const ConfigErrorCause::Json& c) {
                          return fmt::format("Unable to parse file as json {}:\n{}", path,
                                             c.error.text());
                        },
                        [&](const ConfigErrorCause::FormatNotAllowed& c) {
                          // The space after "prefer json." belongs to the message, and the tests
                          // compare it exactly.
                          return fmt::format(
                              "Unable to parse file {}: Using {} here is not allowed, please "
                              "prefer {}. ",
                              path, format_text(c.format), format_text(c.prefer));
                        },
                    },
                    cause_.value);
}

std::vector<std::string> KolderConfigError::causes() const {
  // A JSON error gives the reader's whole chain, while a refused format has no underlying cause,
  // so its list is empty.
  return std::visit(
      platform::Overloaded{
          [](const ConfigErrorCause::FileRead& c) { return std::vector<std::string>{c.io_error}; },
          [](const ConfigErrorCause::Json& c) { return c.error.chain(); },
          [](const ConfigErrorCause::FormatNotAllowed&) { return std::vector<std::string>{}; },
      },
      cause_.value);
}

std::string KolderConfigError::debug_form() const {
  const std::string cause =
      std::visit(platform::Overloaded{
                     [](const ConfigErrorCause::FileRead& c) {
                       return fmt::format("FileRead({})", platform::quoted(c.io_error));
                     },
                     [](const ConfigErrorCause::Json& c) {
                       return fmt::format("Json({})", read_error_debug(c.error));
                     },
                     [](const ConfigErrorCause::FormatNotAllowed& c) {
                       return fmt::format("FormatNotAllowed {{ format: {}, prefer: {} }}",
                                          format_debug(c.format), format_debug(c.prefer));
                     },
                 },
                 cause_.value);
  // The doubled braces print as literal braces, giving KolderConfigError { path: "...", cause: ...
  // }.
  return fmt::format("KolderConfigError {{ path: {}, cause: {} }}",
                     platform::quoted(path_.native()), cause);
}

}  // namespace config_loader
