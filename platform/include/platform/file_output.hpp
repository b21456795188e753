#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Makes `text` the whole content of the file at `path`, so that the file holds either its old
// content or all of the new one, never a part: the text goes to a new file beside the target
// (".<name>.tmp-<pid>-<random>" in the same directory), is flushed to the disk and only then
// renamed onto the target, and the directory is flushed after the rename. A missing file is
// made with permissions 0666 before the umask; an existing one keeps its permissions. When `path`
// is a symbolic link (or a chain of them), the link stays and the file it points to gets the
// text. A target that exists and is no regular file (a device such as /dev/full, a FIFO, a pipe
// behind /dev/stdout) cannot be replaced and is written in place, as is a regular file that the
// links' texts do not lead to (a link of /proc to a deleted file). Callers render everything first
// and call this last.
//
// Failures throw the general error value with the caller's context text as message and the
// system's error as cause: `create_context` when the new file cannot be made (a missing
// directory, a target that is a directory, no permission in the directory), `write_context` when
// writing, flushing or renaming it fails. After a failure the temporary file is gone and the
// target is as it was. A run killed while writing can leave only the temporary file behind.
void write_text_file(const std::filesystem::path& path, std::string_view text,
                     std::string_view create_context, std::string_view write_context);

}  // namespace platform
