/*
 * Tests `load_config` on JSON text written to a fresh directory per test: the object and array
 * layouts it accepts, the exact parser message for each refused input, and that file problems are
 * reported before the format. The fixture writes each text to config.json, and `json_error` strips
 * the path-naming prefix so messages compare the same whatever the temporary path is. The `config`
 * and `database` helpers build valid JSON around the fixed section objects below.
 */
#include "config.hpp"

#include <config_loader/kolder_config_error.hpp>

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>
#include <fstream>

namespace {

using werkmolch_cli::Config;
using werkmolch_cli::load_config;
namespace fs = std::filesystem;

// The base URL has a path and no trailing slash and is expected back unchanged, while the bare
// grist host gains a "/" (see LoadsTheSections).
const std::string kOpenProject = R"({"base_url": "http://op.example/pm", "api_key": "k"})";
const std::string kBauhof =
    R"({"dauerauftrag_work_package_type_id": 1, "dauerauftrag_work_package_status_id": 2})";
const std::string kGrist =
    R"({"base_url": "https://grist.example", "api_key": "g", "document_id": "doc"})";

// The port is spliced in unquoted, so callers pass raw JSON number text such as "65536", "-1" or
// "1.5" to reach the u16 range and type errors.
std::string database(const std::string& port) {
  return R"({"database": "d", "user": "u", "password": "p", "port": )" + port + "}";
}

// `more` lands after the bauhof section, so it must start with a comma; "" gives the minimal valid
// config.
std::string config(const std::string& more) {
  return R"({"openproject": )" + kOpenProject + R"(, "bauhof": )" + kBauhof + more + "}";
}

class ConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and separate tests from sharing files;
    // TearDown deletes the whole directory.
    dir_ = fs::temp_directory_path() /
           fmt::format("config_test_{}_{}", ::getpid(),
                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    // Binary mode writes the content byte for byte, so the "\r\n" around an accepted shape reaches
    // the parser as given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // Each call overwrites the same config.json, so only the last content written counts.
  Config load(const std::string& content) { return load_config(write("config.json", content)); }

  // The text of the loader's error, without the part that names the file.
  std::string json_error(const std::string& content) {
    const fs::path path = write("config.json", content);
    try {
      load_config(path);
    } catch (const config_loader::KolderConfigError& error) {
      // The prefix must match the error text exactly; when it does not, the whole text is returned
      // so the mismatch shows in the failed assertion.
      const std::string prefix = "Unable to parse file as json \"" + path.native() + "\":\n";
      const std::string text = error.text();
      return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
    }
    // The sentinel lets accepted shapes be checked with the same EXPECT_EQ as refused ones.
    return "loaded";
  }

  fs::path dir_;
};

TEST_F(ConfigTest, LoadsTheSections) {
  const Config minimal = load(config(""));
  EXPECT_EQ(minimal.openproject.base_url.text(), "http://op.example/pm");
  EXPECT_EQ(minimal.openproject.api_key, "k");
  EXPECT_FALSE(minimal.openproject.proxy_url);
  EXPECT_FALSE(minimal.openproject_db);
  EXPECT_FALSE(minimal.grist);
  EXPECT_EQ(minimal.bauhof.dauerauftrag_work_package_type_id, 1u);
  EXPECT_EQ(minimal.bauhof.dauerauftrag_work_package_status_id, 2u);

  const Config full =
      load(config(R"(, "openproject_db": )" + database("65535") + R"(, "grist": )" + kGrist));
  ASSERT_TRUE(full.openproject_db);
  EXPECT_EQ(full.openproject_db->database, "d");
  // 65535 is the largest u16 and loads; 65536 is refused in RefusedShapes.
  EXPECT_EQ(full.openproject_db->port, 65535);
  EXPECT_FALSE(full.openproject_db->host);
  ASSERT_TRUE(full.grist);
  EXPECT_EQ(full.grist->base_url.text(), "https://grist.example/");
  EXPECT_EQ(full.grist->document_id, "doc");
}

// The array layout is positional: openproject, openproject_db, grist, bauhof. The database may
// itself be a five-element array whose fourth entry is the host, and null stands for an absent
// optional section.
TEST_F(ConfigTest, AcceptedShapes) {
  const std::string accepted[] = {
      config(R"(, "openproject_db": null, "grist": null)"),
      config(R"(, "comment": {"any": ["thing", 1, null]})"),
      "[" + kOpenProject + ", null, null, " + kBauhof + "]",
      "[" + kOpenProject + ", [\"d\", \"u\", \"p\", \"/run/postgresql\", null], " + kGrist +
          ", [3, 4]]",
      " \n\t" + config("") + "\r\n ",
  };
  for (const auto& content : accepted) {
    EXPECT_EQ(json_error(content), "loaded") << content;
  }
  // accepted[3] puts "/run/postgresql" fourth in the database array and gives bauhof as [3, 4], so
  // the status id is 4.
  const Config array = load(accepted[3]);
  EXPECT_EQ(array.openproject_db->host, "/run/postgresql");
  EXPECT_EQ(array.bauhof.dauerauftrag_work_package_status_id, 4u);
}

TEST_F(ConfigTest, RefusedShapes) {
  const std::string op = R"({"openproject": )" + kOpenProject;
  // The expected column numbers depend on the exact lengths of the constants and helper outputs,
  // so editing any of them shifts these messages. 100000 '[' alone fail at column 2, where a URL
  // string is expected, while the same run nested under "comment" fails on the recursion limit
  // instead.
  const std::pair<std::string, std::string> cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{}", "missing field `openproject` at line 1 column 2"},
      {R"({"grist": null, "bauhof": )" + kBauhof + "}",
       "missing field `openproject` at line 1 column 109"},
      {op + "}", "missing field `bauhof` at line 1 column 69"},
      {op + R"(, "openproject_db": null, "openproject_db": null})",
       "duplicate field `openproject_db` at line 1 column 110"},
      {"[" + kOpenProject + ", null, null]",
       "invalid length 3, expected struct Config with 4 elements at line 1 column 66"},
      {"[" + kOpenProject + ", null, null, " + kBauhof + ", 5]",
       "trailing characters at line 1 column 152"},
      {config(R"(, "openproject_db": )" + database("65536")),
       "invalid value: integer `65536`, expected u16 at line 1 column 243"},
      {config(R"(, "openproject_db": )" + database("-1")),
       "invalid value: integer `-1`, expected u16 at line 1 column 240"},
      {config(R"(, "openproject_db": )" + database("1.5")),
       "invalid type: floating point `1.5`, expected u16 at line 1 column 241"},
      {R"({"openproject": {"base_url": "op.example/pm", "api_key": "k"}})",
       "relative URL without a base: \"op.example/pm\" at line 1 column 44"},
      {R"({"openproject": null})",
       "invalid type: null, expected struct OpenProjectConfig at line 1 column 20"},
      {config(R"(, "grist": 7)"),
       "invalid type: integer `7`, expected struct BauhofBasisdatenConfig at line 1 column 174"},
      {R"({"openproject": )" + kOpenProject +
           R"(, "bauhof": {"dauerauftrag_work_package_type_id": 1}})",
       "missing field `dauerauftrag_work_package_status_id` at line 1 column 120"},
      {config("") + "\n// comment", "trailing characters at line 2 column 1"},
      {std::string(100000, '['),
       "invalid type: sequence, expected a string representing an URL at line 1 column 2"},
      {R"({"comment": )" + std::string(100000, '['),
       "recursion limit exceeded at line 1 column 140"},
  };
  for (const auto& [content, message] : cases) {
    EXPECT_EQ(json_error(content), message) << content.substr(0, 300);
  }
}

TEST_F(ConfigTest, FileProblemsComeBeforeTheFormat) {
  // The file does not exist, so the read error comes first even though the .toml name would also
  // be refused.
  const fs::path missing = dir_ / "config.toml";
  try {
    load_config(missing);
    FAIL() << "loaded";
  } catch (const config_loader::KolderConfigError& error) {
    EXPECT_EQ(error.text(), "Error while reading file \"" + missing.native() +
                                "\": No such file or directory (os error 2)");
  }
  // The content is valid JSON, yet the .toml file name alone is refused.
  const fs::path toml = write("config.toml", config(""));
  try {
    load_config(toml);
    FAIL() << "loaded";
  } catch (const config_loader::KolderConfigError& error) {
    EXPECT_EQ(error.text(), "Unable to parse file \"" + toml.native() +
                                "\": Using toml here is not allowed, please prefer json. ");
  }
}

}  // namespace
