#include <platform/json_output.hpp>

#include <platform/error.hpp>
#include <platform/os_error.hpp>

#include <fmt/format.h>
#include <cerrno>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <streambuf>

namespace platform {
namespace {

// Standard output as a stream buffer for nlohmann's printer: everything goes through stdio's
// buffer, and the first failed write is kept (later ones are dropped).
class StdoutBuffer : public std::streambuf {
 public:
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    if (error_ != 0) {
      return 0;
    }
    errno = 0;
    if (std::fwrite(text, 1, static_cast<std::size_t>(count), stdout) !=
        static_cast<std::size_t>(count)) {
      error_ = errno != 0 ? errno : EIO;
      return 0;
    }
    return count;
  }

 private:
  int error_ = 0;
};

// After the printing into `buffer`: flushes standard output and throws the first failure.
void finish_printing(const StdoutBuffer& buffer) {
  int code = buffer.error();
  if (code == 0) {
    errno = 0;
    if (std::fflush(stdout) != 0) {
      code = errno != 0 ? errno : EIO;
    }
  }
  if (code != 0) {
    std::clearerr(stdout);
    throw Error(fmt::format("failed printing to stdout: {}", os_error_text(code)));
  }
}

}  // namespace

void print_json_stdout(const nlohmann::json& value) {
  StdoutBuffer buffer;
  {
    std::ostream out(&buffer);
    out << std::setw(2) << value << '\n';
  }
  finish_printing(buffer);
}

void print_json_stdout(const json::ValueText& value) {
  StdoutBuffer buffer;
  if (json::write_sorted(buffer, value, json::Layout::indented)) {
    buffer.sputn("\n", 1);
  }
  finish_printing(buffer);
}

}  // namespace platform
