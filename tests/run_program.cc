// SPDX-License-Identifier: MIT
// Child processes for the command-line tests (see run_program.h).
#include "tests/run_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

// The directories this process made, removed with all they hold when it
// ends (only by the process that made them, not by a child that exits).
class TempDirs {
 public:
  ~TempDirs() {
    if (getpid() != owner_) return;
    std::error_code ignored;
    // The error_code overload reports failure without throwing, so one directory that cannot be
    // removed neither ends the process from a destructor nor keeps the rest from being tried.
    for (const std::string& dir : dirs_) std::filesystem::remove_all(dir, ignored);
  }
  void add(const std::string& dir) { dirs_.push_back(dir); }

 private:
  pid_t owner_ = getpid();
  std::vector<std::string> dirs_;
};

}  // namespace

std::string make_temp_dir() {
  // Built on the first call and destroyed at normal exit, so an abort or _exit leaves the
  // directories behind.
  static TempDirs made;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/filters-test-XXXXXX";
  // mkdtemp overwrites the six X's in place, so afterwards the string holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  made.add(pattern);
  return pattern;
}

// A file that cannot be opened reads as the empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

bool file_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(d);
  }
  return names;
}

RunResult run_program(const std::string& path, const std::vector<std::string>& args,
                      const RunOptions& options) {
  std::string dir = make_temp_dir();
  std::string in_path = dir + "/stdin", out_path = dir + "/stdout", err_path = dir + "/stderr";
  write_file(in_path, options.input);
  const pid_t parent = getpid();
  pid_t child = fork();
  if (child == 0) {
    // The child ends with the caller (a fuzzer ended by its timer, a test
    // killed by its runner) instead of running on alone.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(126);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    const std::string& source = options.stdin_path.empty() ? in_path : options.stdin_path;
    int in = open(source.c_str(), O_RDONLY);
    const std::string& target = options.stdout_path.empty() ? out_path : options.stdout_path;
    int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    close(in);
    close(out);
    close(err);
    if (options.close_stdin) close(0);
    if (options.close_stdout) close(1);
    if (options.close_stderr) close(2);
    if (options.file_size_limit != 0) {
      // Writing past the limit then fails with EFBIG instead of a signal.
      signal(SIGXFSZ, options.file_size_signal ? SIG_DFL : SIG_IGN);
      const rlim_t size = static_cast<rlim_t>(options.file_size_limit);
      const rlimit limit{size, size};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  // A signal to the caller (a fuzzer's timer) may interrupt the wait.
  int status = 0;
  struct rusage usage = {};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  RunResult result;
  result.peak_kib = usage.ru_maxrss;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  rmdir(dir.c_str());
  return result;
}

}  // namespace testing_support
