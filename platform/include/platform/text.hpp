#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// True for the code points with the Unicode White_Space property (tab to carriage return, the
// blank, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool is_white_space(char32_t c);

// `text` without the white space (`is_white_space`) at either end. Characters are read with the
// platform's one UTF-8 decoder: a part that is not well-formed UTF-8 (an overlong "\xC0\xA0"
// among them) is a character that is no white space, so it is never cut.
std::string_view trim_white_space(std::string_view text);

// True when `text` is empty or holds only white space (`is_white_space`).
bool is_blank(std::string_view text);

// True when `text` may stand as character data or an attribute value in an XML 1.0 document:
// well-formed UTF-8 of the characters XML 1.0 allows (tab, line feed, carriage return,
// U+0020-U+D7FF, U+E000-U+FFFD and U+10000-U+10FFFF). Other controls and U+FFFE/U+FFFF make every
// XML reader refuse the document, and no escaping can carry them.
bool is_xml_text(std::string_view text);

// Throws the general error value "{where} holds a character that XML 1.0 does not allow: {}"
// with the text quoted (the offending character shown as \u{..} or \x..) unless
// is_xml_text(text). `where` names the text's source, e.g. "member legal_name of the seller
// file seller.json".
void require_xml_text(std::string_view text, std::string_view where);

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
