/*
 * Checks load_data_file against a one-field record, with each test in its own temporary directory.
 * error_of loads a path and returns the KolderConfigError it throws; if loading succeeds, it
 * throws another exception that fails the test. The cases cover which names count as TOML and that
 * the read and UTF-8 check come before the name check. They also cover each read failure, the size
 * limit, the JSON reader's messages and path quoting.
 */
#include <config_loader/load_data_file.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <fstream>

namespace sample {

namespace json = platform::json;

struct Data {
  std::string name;
};

// One required field, so "{}" fails with missing field `name`.
json::Record<Data> json_record(json::Tag<Data>) {
  static constexpr auto kFields = json::fields<Data>(json::required<&Data::name>("name"));
  return {"Data", kFields};
}

}  // namespace sample

namespace {

using config_loader::ConfigErrorCause;
using config_loader::KolderConfigError;
using config_loader::load_data_file;
namespace fs = std::filesystem;

class LoadDataFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the directories of concurrent runs and of different
    // tests apart.
    dir_ = fs::temp_directory_path() /
           fmt::format("load_data_file_test_{}_{}", ::getpid(),
                       testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removed first, so leftovers of an earlier run with the same name cannot affect the test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    // Parent directories are made so that a name with a slash, such as "x.toml/c", puts the file
    // inside a directory.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  static KolderConfigError error_of(const fs::path& path) {
    try {
      load_data_file<sample::Data>(path);
    } catch (const KolderConfigError& error) {
      return error;
    }
    throw std::runtime_error("no error for " + path.native());
  }

  fs::path dir_;
};

TEST_F(LoadDataFileTest, ReadsEveryExtensionButLowerCaseTomlAsJson) {
  for (const char* name :
       {"c.TOML", "c.json", "c.conf", "c.", "c", ".toml", "x.toml/c", "a.b.Toml"}) {
    const auto path = write(name, R"({"name": "n"})");
    EXPECT_EQ(load_data_file<sample::Data>(path).name, "n") << name;
  }
}

TEST_F(LoadDataFileTest, RefusesTomlAfterReadingTheFile) {
  const auto existing = write("c.toml", R"({"name": "n"})");
  const auto refused = error_of(existing);
  EXPECT_EQ(refused.text(), "Unable to parse file \"" + existing.native() +
                                "\": Using toml here is not allowed, please prefer json. ");
  EXPECT_TRUE(refused.causes().empty());
  EXPECT_EQ(refused.debug_form(),
            "KolderConfigError { path: \"" + existing.native() +
                "\", cause: FormatNotAllowed { format: Toml, prefer: Json } }");
  EXPECT_TRUE(std::holds_alternative<ConfigErrorCause::FormatNotAllowed>(refused.cause().value));

  // A missing .toml file reports the failed open, because the file is read before its name is
  // checked.
  const auto missing = error_of(dir_ / "missing.toml");
  EXPECT_EQ(missing.text(), "Error while reading file \"" + (dir_ / "missing.toml").native() +
                                "\": No such file or directory (os error 2)");
  EXPECT_EQ(missing.causes(), std::vector<std::string>{"No such file or directory (os error 2)"});
}

TEST_F(LoadDataFileTest, ReadFailures) {
  const fs::path fifo = dir_ / "fifo.json";  // no writer: opening it must not wait for one
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A directory gives the system's EISDIR text, and the FIFO and the character device /dev/zero
  // are not regular files. The UTF-8 check comes before the name check, so latin1.toml fails as a
  // read.
  const std::pair<fs::path, std::string> cases[] = {
      {dir_, "Is a directory (os error 21)"},
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {write("huge.json", std::string(config_loader::kMaxDataFileBytes + 1, ' ')),
       "file is larger than 4 MiB"},
      {write("latin1.json", "{\"name\": \"M\xe4rz\"}"), "stream did not contain valid UTF-8"},
      {write("latin1.toml", "\xff"), "stream did not contain valid UTF-8"},
  };
  for (const auto& [path, io_error] : cases) {
    const auto error = error_of(path);
    EXPECT_EQ(error.text(), "Error while reading file \"" + path.native() + "\": " + io_error);
    ASSERT_TRUE(std::holds_alternative<ConfigErrorCause::FileRead>(error.cause().value));
    EXPECT_EQ(error.path(), path);
  }
}

TEST_F(LoadDataFileTest, ReadsAFileOfExactlyTheLimit) {
  std::string text = R"({"name": "n"})";
  // Padding with spaces reaches exactly kMaxDataFileBytes, which is accepted, since only a total
  // above the limit is refused.
  text.resize(config_loader::kMaxDataFileBytes, ' ');
  EXPECT_EQ(load_data_file<sample::Data>(write("c.json", text)).name, "n");
}

TEST_F(LoadDataFileTest, JsonFailuresCarryTheReaderMessage) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{}", "missing field `name` at line 1 column 2"},
      {"{\"name\": \"n\"}\n}", "trailing characters at line 2 column 1"},
  };
  for (const auto& [content, message] : cases) {
    const auto path = write("c.json", content);
    const auto error = error_of(path);
    EXPECT_EQ(error.text(), "Unable to parse file as json \"" + path.native() + "\":\n" + message);
    // Each JSON failure has one underlying cause: the reader's message itself.
    EXPECT_EQ(error.causes(), std::vector<std::string>{message});
  }
  const auto path = write("c.json", "{}");
  EXPECT_EQ(error_of(path).debug_form(),
            "KolderConfigError { path: \"" + path.native() +
                "\", cause: Json(Error(\"missing field `name`\", line: 1, column: 2)) }");
}

TEST_F(LoadDataFileTest, QuotesThePathAsGiven) {
  // The quote and the backslash in the path come out escaped in the message.
  const auto path = write("a\"b\\c.toml", "{}");
  EXPECT_EQ(error_of(path).text(),
            "Unable to parse file \"" + dir_.native() +
                "/a\\\"b\\\\c.toml\": Using toml here is not allowed, please prefer json. ");
  // A relative path is reported as given, with its ".." left in place.
  const fs::path relative = "no/such/dir/../file.json";
  EXPECT_EQ(error_of(relative).text(),
            "Error while reading file \"no/such/dir/../file.json\": No such file or directory (os "
            "error 2)");
}

}  // namespace
