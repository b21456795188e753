#include <platform/file_output.hpp>

#include <platform/error.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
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

  // The names in a directory, sorted.
  std::vector<std::string> names(const fs::path& directory = {}) const {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(directory.empty() ? dir_ : directory)) {
      result.push_back(entry.path().filename().string());
    }
    std::sort(result.begin(), result.end());
    return result;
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

TEST_F(FileOutputTest, CreatesOrReplacesTheWholeFileAndLeavesNothingBeside) {
  const fs::path path = dir_ / "out.xml";
  write_text_file(path, "long old content\n", "c", "w");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0666 & ~mask));
  // A replaced file keeps the permissions it had.
  fs::permissions(path, static_cast<fs::perms>(0640));
  write_text_file(path, "new\n", "c", "w");
  EXPECT_EQ(content(path), "new\n");
  EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0640));
  EXPECT_EQ(names(), std::vector<std::string>{"out.xml"});
}

// A link stays a link, also in a chain and when it points to a file that does not exist yet;
// the file at its end gets the text, in its own directory.
TEST_F(FileOutputTest, SymbolicLinkStaysAndItsTargetGetsTheText) {
  fs::create_directories(dir_ / "real");
  fs::create_symlink("real/invoice.xml", dir_ / "first");
  fs::create_symlink(dir_ / "first", dir_ / "second");
  write_text_file(dir_ / "second", "dangling\n", "c", "w");
  EXPECT_EQ(content(dir_ / "real/invoice.xml"), "dangling\n");
  write_text_file(dir_ / "second", "replaced\n", "c", "w");
  EXPECT_TRUE(fs::is_symlink(dir_ / "first"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "second"));
  EXPECT_EQ(fs::read_symlink(dir_ / "first"), "real/invoice.xml");
  EXPECT_EQ(content(dir_ / "real/invoice.xml"), "replaced\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"first", "real", "second"}));
  EXPECT_EQ(names(dir_ / "real"), std::vector<std::string>{"invoice.xml"});

  fs::create_symlink("loop", dir_ / "loop");
  EXPECT_EQ(failure(dir_ / "loop").causes(),
            std::vector<std::string>{"Too many levels of symbolic links (os error 40)"});
}

TEST_F(FileOutputTest, CreateFailureCarriesTheSystemError) {
  const auto missing_dir = failure(dir_ / "missing" / "out.xml");
  EXPECT_EQ(missing_dir.message(), "create file for XML");
  EXPECT_EQ(missing_dir.causes(),
            std::vector<std::string>{"No such file or directory (os error 2)"});
  EXPECT_EQ(failure(dir_).causes(), std::vector<std::string>{"Is a directory (os error 21)"});
}

// A pipe (here reached through /proc, as /dev/stdout reaches standard output) cannot be
// replaced by a file and gets the text in place.
TEST_F(FileOutputTest, PipeBehindAProcLinkIsWrittenInPlace) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  write_text_file("/proc/self/fd/" + std::to_string(pipe_ends[1]), "through\n", "c", "w");
  ::close(pipe_ends[1]);
  char buffer[16] = {};
  EXPECT_EQ(::read(pipe_ends[0], buffer, sizeof buffer), 8);
  ::close(pipe_ends[0]);
  EXPECT_STREQ(buffer, "through\n");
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

TEST_F(FileOutputTest, FailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile) {
  // A file size limit makes the write fail part way with EFBIG (and SIGXFSZ, ignored here).
  const fs::path path = dir_ / "out.xml";
  write_text_file(path, "old\n", "c", "w");
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  limit.rlim_cur = 2;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const auto replacing = failure(path);
  const auto creating = failure(dir_ / "new.xml");
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  for (const auto& error : {replacing, creating}) {
    EXPECT_EQ(error.message(), "write XML");
    EXPECT_EQ(error.causes(), std::vector<std::string>{"File too large (os error 27)"});
  }
  EXPECT_EQ(content(path), "old\n");
  EXPECT_EQ(names(), std::vector<std::string>{"out.xml"});
}

}  // namespace
