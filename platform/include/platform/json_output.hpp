#pragma once

#include <platform/json_value_text.hpp>

#include <nlohmann/json.hpp>
#include <streambuf>

namespace platform {

// Writes `value` indented by two blanks per level, and a line break, to standard output as it is
// printed (in blocks, flushed at the end), so that no copy of the whole text is ever held. A
// failed write throws the general error value "failed printing to stdout: <reason>", as
// print_stdout() does.
void print_json_stdout(const nlohmann::json& value);

// The same for a value kept as its text: printed byte for byte as its held value would be (the
// members of every object in ascending byte order of their names; of a name given twice, the
// later member), without building the held value; but every integer keeps the digits the text
// gave it, also beyond 64 bits and "-0", which a held value holds as doubles.
void print_json_stdout(const json::ValueText& value);

// Writes the indented text of `value` (without the final line break) into `out`; false when
// `out` took less than it was given, which ends the printing.
bool print_json(std::streambuf& out, const json::ValueText& value);

}  // namespace platform
