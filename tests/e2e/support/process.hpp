#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// What a finished child process left behind.
struct ProcessResult {
  int exit_status = -1;  // -1 when it ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
  long peak_rss_kib = 0;  // the child's peak resident memory
};

struct ProcessOptions {
  // Variables set (or, with nullopt, removed) on top of a clean environment that keeps only
  // PATH, HOME and LANG of the test process.
  std::map<std::string, std::optional<std::string>> env;
  std::optional<std::string> working_directory;
  // Close the read end of the child's stdout after this many bytes (simulates `| head -c N`).
  std::optional<std::size_t> close_stdout_after;
  // Start the child with its standard output closed (as `>&-` does).
  bool closed_stdout = false;
  // Start the child with its standard output going to this file, opened for writing (as
  // `>/dev/full` does); `out` stays empty.
  std::optional<std::string> stdout_file;
  std::chrono::seconds timeout{60};
  // Called with the child's process id once it runs (on the calling thread), e.g. to hand it to
  // another thread that signals it.
  std::function<void(int pid)> started;
  // RLIMIT_FSIZE of the child in bytes: a write past it ends the child with SIGXFSZ, as a run
  // killed while writing a file.
  std::optional<std::uint64_t> file_size_limit;
};

// Runs `program` with `args` (argv[1..]) and waits for it; kills it after the timeout. SIGINT and
// SIGTERM have their default disposition in the child, whatever the test process inherited.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const ProcessOptions& options = {});

// Replaces the timestamps of log lines ("[2026-01-02T03:04:05Z ") by "[TIMESTAMP ".
std::string mask_timestamps(const std::string& text);

}  // namespace e2e
