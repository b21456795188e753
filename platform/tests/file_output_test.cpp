#include <platform/file_output.hpp>

#include <platform/error.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using platform::write_text_file;

class FileOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("file_output_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string content(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  static platform::Error failure(const fs::path& path) {
    try {
      write_text_file(path, "<x/>\n", "create file for XML", "write XML");
    } catch (const platform::Error& error) {
      return error;
    }
    ADD_FAILURE() << "written";
    return platform::Error("written");
  }

  fs::path dir_;
};

TEST_F(FileOutputTest, CreatesOrReplacesTheWholeFile) {
  const fs::path path = dir_ / "out.xml";
  write_text_file(path, "long old content\n", "c", "w");
  write_text_file(path, "new\n", "c", "w");
  EXPECT_EQ(content(path), "new\n");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST_F(FileOutputTest, CreateFailureCarriesTheSystemError) {
  const auto missing_dir = failure(dir_ / "missing" / "out.xml");
  EXPECT_EQ(missing_dir.message(), "create file for XML");
  EXPECT_EQ(missing_dir.causes(),
            std::vector<std::string>{"No such file or directory (os error 2)"});
  EXPECT_EQ(failure(dir_).causes(), std::vector<std::string>{"Is a directory (os error 21)"});
}

TEST_F(FileOutputTest, WriteFailureCarriesTheSystemError) {
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  const auto error = failure("/dev/full");
  EXPECT_EQ(error.message(), "write XML");
  EXPECT_EQ(error.causes(), std::vector<std::string>{"No space left on device (os error 28)"});
  EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST_F(FileOutputTest, FileWhoseWriteFailedIsRemoved) {
  // A file size limit makes the write fail part way with EFBIG (and SIGXFSZ, ignored here).
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  limit.rlim_cur = 2;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const fs::path path = dir_ / "out.xml";
  const auto error = failure(path);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(error.message(), "write XML");
  EXPECT_EQ(error.causes(), std::vector<std::string>{"File too large (os error 27)"});
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
