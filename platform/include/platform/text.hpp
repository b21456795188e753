#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The text in double quotes with escapes, the form messages use to show a value: a backslash
// before every double quote and backslash; line feed, carriage return, tab and NUL as \n, \r,
// \t and \0; other control, non-printable and combining characters as \u{..} in lower-case
// hexadecimal; bytes that are not UTF-8 as \x.. ; everything else unchanged.
std::string quoted(std::string_view text);

// An optional text in the debug form of records and error variants: Some("...") with the text
// quoted, or None.
std::string quoted_optional(const std::optional<std::string>& text);

// Appends the escaped form of `text` (without the surrounding double quotes) to `out`.
void append_escaped(std::string& out, std::string_view text);

}  // namespace platform
