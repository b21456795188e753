#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The charset parameter of a Content-Type value, lower-cased and unquoted ("text/html;
// charset=\"ISO-8859-1\"" gives "iso-8859-1"); nullopt when there is none.
std::optional<std::string> charset_of(std::string_view content_type);

// A response body as UTF-8 text, decoded by the charset that its Content-Type names: UTF-8 when
// it names none or one this program does not know, windows-1252 for the Latin-1 family (as web
// clients do), UTF-16 in either byte order. A byte-order mark wins over the charset and is
// dropped. Bytes that do not decode become U+FFFD. Used for the texts of error answers.
std::string decode_body_text(std::string_view body, std::optional<std::string_view> content_type);

}  // namespace platform
