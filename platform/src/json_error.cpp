#include <platform/json_source.hpp>

#include <fmt/format.h>
#include <charconv>
#include <cmath>

namespace platform::json {
namespace {

// The shortest digits that read back as `value`, written the way the messages show floating
// point numbers: plain notation with at least one fractional digit for magnitudes up to 1e16
// and down to 1e-5, scientific ("1e20", "1.5e-7") beyond.
std::string format_float(double value) {
  if (!std::isfinite(value)) {
    return std::isnan(value) ? "NaN" : (value > 0 ? "inf" : "-inf");
  }
  std::string out = std::signbit(value) ? "-" : "";
  if (value == 0) {
    return out + "0.0";
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = scientific.find('e');
  std::string digits(scientific.substr(0, e));
  std::erase(digits, '.');
  int exponent = 0;
  std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                  scientific.data() + scientific.size(), exponent);
  const int length = static_cast<int>(digits.size());
  const int k = exponent - (length - 1);  // value = digits * 10^k
  const int kk = length + k;              // 10^(kk-1) <= value < 10^kk
  if (k >= 0 && kk <= 16) {
    out += digits + std::string(static_cast<std::size_t>(k), '0') + ".0";
  } else if (kk > 0 && kk <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(kk)) + "." +
           digits.substr(static_cast<std::size_t>(kk));
  } else if (kk > -5 && kk <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-kk), '0') + digits;
  } else if (length == 1) {
    out += fmt::format("{}e{}", digits, kk - 1);
  } else {
    out += fmt::format("{}.{}e{}", digits.substr(0, 1), digits.substr(1), kk - 1);
  }
  return out;
}

}  // namespace

ReadError::ReadError(std::string message, std::optional<Position> position)
    : message_(std::move(message)), position_(position) {}

std::string ReadError::text() const {
  if (!position_) {
    return message_;
  }
  return fmt::format("{} at line {} column {}", message_, position_->line, position_->column);
}

std::string describe(const Number& number) {
  if (const auto* u = std::get_if<std::uint64_t>(&number.value)) {
    return fmt::format("integer `{}`", *u);
  }
  if (const auto* i = std::get_if<std::int64_t>(&number.value)) {
    return fmt::format("integer `{}`", *i);
  }
  return fmt::format("floating point `{}`", format_float(std::get<double>(number.value)));
}

}  // namespace platform::json
