#include <platform/json_output.hpp>

#include <algorithm>
#include <string>
#include <vector>

// Prints a checked JSON text as nlohmann::json prints its held value indented by two blanks
// (object members in ascending byte order of their names, of a name given twice the later
// member), but with every integer as the text wrote it, straight from the text: an object's
// members are listed and sorted, and each value is then printed from its place in the text.
// Memory is the listed members of the open objects.

namespace platform {
namespace {

// Thrown by the printer when `out` takes less than it is given; print_json() turns it into false.
struct WriteFailed {};

class SortedPrinter {
 public:
  SortedPrinter(std::string_view text, std::streambuf& out) : text_(text), out_(out) {}

  void value(std::size_t& pos, std::size_t level) {
    pos = after_white_space(pos);
    switch (text_[pos]) {
      case '{':
        object(pos, level);
        return;
      case '[':
        array(pos, level);
        return;
      case '"': {
        const std::size_t end = string_end(pos);
        string(text_.substr(pos, end - pos));
        pos = end;
        return;
      }
      default: {
        const std::size_t end = scalar_end(pos);
        scalar(text_.substr(pos, end - pos));
        pos = end;
        return;
      }
    }
  }

 private:
  // One member of an object: its name's token (with quotes), the name with its escapes
  // resolved when it has any, and where its value begins.
  struct Member {
    std::string_view token;
    std::string decoded;
    bool escaped = false;
    std::size_t value = 0;

    std::string_view name() const {
      return escaped ? std::string_view(decoded) : token.substr(1, token.size() - 2);
    }
  };

  void object(std::size_t& pos, std::size_t level) {
    std::vector<Member> members = list_members(pos);
    if (members.empty()) {
      put("{}");
      return;
    }
    std::ranges::stable_sort(members, {}, &Member::name);
    put("{\n");
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (i + 1 < members.size() && members[i + 1].name() == members[i].name()) {
        continue;  // the later member of the same name wins
      }
      indent(level + 1);
      string(members[i].token);
      put(": ");
      std::size_t value_pos = members[i].value;
      value(value_pos, level + 1);
      put(i + 1 < members.size() ? ",\n" : "\n");
    }
    indent(level);
    put("}");
  }

  // Steps over the object at `pos` and lists its members.
  std::vector<Member> list_members(std::size_t& pos) {
    std::vector<Member> members;
    pos = after_white_space(pos + 1);
    while (text_[pos] != '}') {
      if (text_[pos] == ',') {
        pos = after_white_space(pos + 1);
      }
      Member member;
      const std::size_t end = string_end(pos);
      member.token = text_.substr(pos, end - pos);
      if (member.token.find('\\') != std::string_view::npos) {
        member.escaped = true;
        member.decoded = decode_string(member.token);
      }
      pos = after_white_space(after_white_space(end) + 1);  // past the colon
      member.value = pos;
      pos = after_white_space(value_end(pos));
      members.push_back(std::move(member));
    }
    ++pos;
    return members;
  }

  void array(std::size_t& pos, std::size_t level) {
    pos = after_white_space(pos + 1);
    if (text_[pos] == ']') {
      ++pos;
      put("[]");
      return;
    }
    put("[\n");
    while (true) {
      indent(level + 1);
      value(pos, level + 1);
      pos = after_white_space(pos);
      if (text_[pos++] == ']') {
        break;
      }
      put(",\n");
    }
    put("\n");
    indent(level);
    put("]");
  }

  // A string without escapes is written as it came: it holds no control character, and
  // nlohmann writes every other character unchanged.
  void string(std::string_view token) {
    if (token.find('\\') == std::string_view::npos) {
      put(token);
    } else {
      put(nlohmann::json(decode_string(token)).dump());
    }
  }

  // Integers (no fraction, no exponent) exactly as they came, of any length and "-0" too: a
  // held value would turn those beyond 64 bits into doubles. Every other number as the double it
  // reads as, in nlohmann's shortest form ("1e5" as 100000.0).
  void scalar(std::string_view token) {
    if (is_integer(token) || token == "true" || token == "false" || token == "null") {
      put(token);
      return;
    }
    json::TextSource source(token);
    const json::Number number = source.read_number("");
    put(std::visit([](auto n) { return nlohmann::json(n).dump(); }, number.value));
  }

  // The token of a number from the checked text: an integer has only digits after its sign.
  static bool is_integer(std::string_view token) {
    const std::string_view digits = token.starts_with('-') ? token.substr(1) : token;
    return !digits.empty() &&
           std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
  }

  static std::string decode_string(std::string_view token) {
    json::TextSource source(token);
    return source.read_string();
  }

  std::size_t after_white_space(std::size_t pos) const {
    while (pos < text_.size() &&
           (text_[pos] == ' ' || text_[pos] == '\n' || text_[pos] == '\t' || text_[pos] == '\r')) {
      ++pos;
    }
    return pos;
  }

  // `pos` is at an opening quote; returns the index after the closing one.
  std::size_t string_end(std::size_t pos) const {
    ++pos;
    while (text_[pos] != '"') {
      pos += text_[pos] == '\\' ? 2 : 1;
    }
    return pos + 1;
  }

  std::size_t scalar_end(std::size_t pos) const {
    while (pos < text_.size() &&
           std::string_view(",]} \n\t\r").find(text_[pos]) == std::string_view::npos) {
      ++pos;
    }
    return pos;
  }

  std::size_t value_end(std::size_t pos) const {
    if (text_[pos] == '"') {
      return string_end(pos);
    }
    if (text_[pos] != '{' && text_[pos] != '[') {
      return scalar_end(pos);
    }
    std::size_t depth = 0;
    do {
      if (text_[pos] == '"') {
        pos = string_end(pos);
        continue;
      }
      if (text_[pos] == '{' || text_[pos] == '[') {
        ++depth;
      } else if (text_[pos] == '}' || text_[pos] == ']') {
        --depth;
      }
      ++pos;
    } while (depth > 0);
    return pos;
  }

  void indent(std::size_t level) {
    static const std::string kBlanks(2 * 130, ' ');
    put(std::string_view(kBlanks).substr(0, std::min(2 * level, kBlanks.size())));
  }

  void put(std::string_view piece) {
    if (out_.sputn(piece.data(), static_cast<std::streamsize>(piece.size())) !=
        static_cast<std::streamsize>(piece.size())) {
      throw WriteFailed{};
    }
  }

  std::string_view text_;
  std::streambuf& out_;
};

}  // namespace

bool print_json(std::streambuf& out, const json::ValueText& value) {
  SortedPrinter printer(value.text(), out);
  std::size_t pos = 0;
  try {
    printer.value(pos, 0);
  } catch (const WriteFailed&) {
    return false;
  }
  return true;
}

}  // namespace platform
