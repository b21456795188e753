#include <werkmolch_openproject/filter_operator.hpp>

#include <array>
#include <cstddef>

namespace werkmolch_openproject {
namespace {

// The texts in declaration order of each enumeration.
template <class Op, std::size_t N>
std::string_view text_of(Op op, const std::array<std::string_view, N>& texts) {
  return texts.at(static_cast<std::size_t>(op));
}

constexpr std::array<std::string_view, 5> kIdTexts = {"=", "&=", "!", "*", "!*"};
constexpr std::array<std::string_view, 10> kDateTexts = {"t-",  ">t-", "<t-", "t+", ">t+",
                                                         "<t+", "=d",  "<>d", "t",  "w"};
constexpr std::array<std::string_view, 6> kNumberTexts = {"=", "!", ">=", "<=", "*", "!*"};
constexpr std::array<std::string_view, 4> kStatusTexts = {"=", "!", "o", "c"};
constexpr std::array<std::string_view, 2> kTextTexts = {"~", "!~"};
constexpr std::array<std::string_view, 20> kGenericTexts = {
    "t",  "f",  "=",   "&=",  "!",  "*",   "!*",  ">=", "<=",  "~",
    "!~", "t-", ">t-", "<t-", "t+", ">t+", "<t+", "=d", "<>d", "w"};

}  // namespace

std::string_view operator_text(IdOperator op) {
  return text_of(op, kIdTexts);
}
std::string_view operator_text(DateOperator op) {
  return text_of(op, kDateTexts);
}
std::string_view operator_text(NumberOperator op) {
  return text_of(op, kNumberTexts);
}
std::string_view operator_text(StatusOperator op) {
  return text_of(op, kStatusTexts);
}
std::string_view operator_text(TextOperator op) {
  return text_of(op, kTextTexts);
}
std::string_view operator_text(GenericOperator op) {
  return text_of(op, kGenericTexts);
}

}  // namespace werkmolch_openproject
