// SPDX-License-Identifier: MIT
// Runs a program as a child process for the command-line tests: standard
// input from a string, standard output and error captured, in a fresh
// working directory of its own.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
  std::string out;    // standard output
  std::string err;    // standard error
  int status = -1;    // exit status, or 128 + signal
  long peak_kib = 0;  // the child's peak resident memory (getrusage's ru_maxrss)
};

struct RunOptions {
  std::string input;          // standard input
  std::string stdin_path;     // "" = `input`; otherwise this file is standard input
  std::string cwd;            // working directory ("" = the current one)
  std::string stdout_path;    // "" = captured; otherwise opened for writing (e.g. /dev/full)
  bool close_stdin = false;   // start with standard input closed
  bool close_stdout = false;  // start with standard output closed
  bool close_stderr = false;  // start with standard error closed
  long file_size_limit = 0;   // bytes a file may grow to (RLIMIT_FSIZE), when not 0
  // With a limit: SIGXFSZ at its default action (else ignored, so that a
  // write past the limit fails with EFBIG).
  bool file_size_signal = false;
};

RunResult run_program(const std::string& path, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// A new empty directory under the system's temporary directory, removed
// with everything in it when the process ends.
std::string make_temp_dir();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& contents);
bool file_exists(const std::string& path);
// The names in directory `dir`, without "." and "..".
std::set<std::string> names_in(const std::string& dir);

}  // namespace testing_support
