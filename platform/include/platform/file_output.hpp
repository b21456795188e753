#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Makes `text` the whole content of the file at `path`: created when missing (permissions 0666
// before the umask), emptied when present. Callers render everything first and call this last,
// so a failure earlier on never touches an existing file.
//
// Failures throw the general error value with the caller's context text as message and the
// system's error as cause: `create_context` when the file cannot be opened for writing,
// `write_context` when writing or closing it fails. A regular file whose write failed is
// removed rather than left holding part of the text.
void write_text_file(const std::filesystem::path& path, std::string_view text,
                     std::string_view create_context, std::string_view write_context);

}  // namespace platform
