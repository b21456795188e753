#include "child_run.hpp"

#include "support/process.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <fstream>

namespace bench {

int measure_child(const std::string& rss_file, const std::vector<std::string>& argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const auto& arg : argv) {
      args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) {
    return 127;
  }
  std::ofstream(rss_file) << usage.ru_maxrss << "\n";
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ChildRun run_measured(const std::string& self, const std::string& rss_file,
                      const std::vector<std::string>& argv) {
  std::vector<std::string> args{"measure", rss_file};
  args.insert(args.end(), argv.begin(), argv.end());
  e2e::ProcessOptions options;
  options.timeout = std::chrono::seconds(300);

  const auto start = std::chrono::steady_clock::now();
  e2e::ProcessResult result = e2e::run_process(self, args, options);
  ChildRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exit_status = result.exit_status < 128 ? result.exit_status : -1;
  run.out = std::move(result.out);
  run.err = std::move(result.err);
  std::ifstream(rss_file) >> run.peak_rss_kib;
  return run;
}

}  // namespace bench
