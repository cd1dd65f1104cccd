// SPDX-License-Identifier: MIT
// Fuzz target for the command line and file handling of both programs. An
// input is a byte of flags and a list of arguments separated by NUL bytes;
// the real program (bit 0 of the flags: kirilex, else recodex) runs with
// them as a child process in a directory of a few files, with standard
// input from a page, and standard input, output or error closed when bits
// 1 to 3 say so. After every run:
//  - it ended with status 0, 1 or 2, not by a signal;
//  - every line it wrote to standard error is one of the programs'
//    messages, and "Done." comes last exactly when the status is 0 (the
//    help text writes nothing there);
//  - the input page is untouched, no temporary output file is left, an
//    existing output file is whole unless the run succeeded, and nothing
//    but the files named by -out is new in the directory.
// The child's coverage does not reach libFuzzer, so this target is a
// mutation-driven search over arguments (with its dictionary), not a
// coverage-guided one.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_program.h"

namespace {

using testing_support::names_in;
using testing_support::read_file;
using testing_support::write_file;

const std::string kPage = "<p>Ljubav \x8a\x9e &#8222;nj&#8220; <meta charset=x></p>\n";
const std::string kOld = "the old output\n";
// The fixture: name and content (a directory where the content is empty).
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"page.html", kPage}, {"old.html", kOld}, {"sub", ""}};

// Removes everything in `dir` but the fixture, and lays the fixture anew.
void reset(const std::string& dir) {
  for (const std::string& name : names_in(dir)) {
    const std::string path = dir + "/" + name;
    if (name == "sub") continue;
    unlink(path.c_str());
  }
  for (const auto& [name, text] : kFiles) {
    if (name == "sub") {
      mkdir((dir + "/sub").c_str(), 0755);
    } else {
      write_file(dir + "/" + name, text);
    }
  }
  if (symlink("old.html", (dir + "/link.html").c_str()) != 0) std::abort();
}

[[noreturn]] void finding(const std::string& what, const std::vector<std::string>& args,
                          const std::string& err) {
  std::fprintf(stderr, "FINDING: %s\narguments:", what.c_str());
  for (const std::string& arg : args) std::fprintf(stderr, " [%s]", arg.c_str());
  std::fprintf(stderr, "\nstandard error:\n%s\n", err.c_str());
  std::abort();
}

const std::regex& message_line() {
  static const std::regex line(
      "For help type '(recodex|kirilex) -help'\\.?|Processing data from .* to .*\\.\\.\\."
      "|(recodex|kirilex): Done\\.|ERROR: .*|You must set input file encoding! Exiting\\."
      "|input in flex scanner failed|fatal error - scanner input buffer overflow"
      "|recodex: -auto chose -[a-z0-9-]+: .*|Did you mean -[a-z0-9-]+\\?"
      "|recodex: warning: the input looks like UTF-8; try -utf8 or -auto",
      std::regex::extended);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    char pattern[] = "/tmp/cli-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    return std::string(pattern);
  }();
  if (size < 1 || size > 2000) return 0;
  const uint8_t flags = data[0];
  std::vector<std::string> args;
  std::string word;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (!word.empty()) args.push_back(word);
  if (args.size() > 12) return 0;
  // Names outside the directory are left alone: only plain names and the
  // system's few devices. A newline would split a message in two.
  // /dev/full only as the output: read, it is an endless input, and the run
  // would go on until the disk is full.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.find('\n') != std::string::npos ||
        (arg.find('/') != std::string::npos && arg != "/dev/null" && arg != "/dev/full" &&
         arg != "/dev/stdout") ||
        (arg == "/dev/full" && (i == 0 || args[i - 1] != "-out")))
      return 0;
  }

  reset(dir);
  const std::string program = (flags & 1) ? KIRILEX_PATH : RECODEX_PATH;
  testing_support::RunOptions options;
  options.cwd = dir;
  options.stdin_path = dir + "/page.html";
  options.stdout_path = "/dev/null";
  options.close_stdin = (flags & 2) != 0;
  options.close_stdout = (flags & 4) != 0;
  options.close_stderr = (flags & 8) != 0;
  // No output of these runs comes near this; should one run away, its writes
  // fail instead of filling the disk.
  options.file_size_limit = 64L << 20;
  const testing_support::RunResult run = testing_support::run_program(program, args, options);
  const std::string& err = run.err;
  if (run.status >= 128) finding("ended by signal " + std::to_string(run.status - 128), args, err);
  const int code = run.status;
  if (code > 2) finding("exit status " + std::to_string(code), args, err);

  std::istringstream lines(err);
  std::string last;
  for (std::string line; std::getline(lines, line); last = line)
    if (!std::regex_match(line, message_line())) finding("an unknown message", args, err);
  // The whole line: an argument quoted in an error message may end the same.
  const bool done = last == std::string((flags & 1) ? "kirilex" : "recodex") + ": Done.";
  // Status 0 after "Done." or after the help text (which writes nothing to
  // standard error); never "Done." with another status.
  if (!(flags & 8) && ((code == 0 && !done && !err.empty()) || (code != 0 && done)))
    finding("status and final message disagree", args, err);

  // The last -out names the output; a failed run leaves old.html whole.
  std::string output;
  std::set<std::string> allowed = {"page.html", "old.html", "sub", "link.html"};
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "-out" && args[i + 1][0] != '-') {
      output = args[i + 1];
      allowed.insert(args[i + 1]);
    }
  }
  if (!(code == 0 && output == "page.html") && read_file(dir + "/page.html") != kPage)
    finding("the input page changed", args, err);
  const bool wrote_old = code == 0 && (output == "old.html" || output == "link.html");
  if (!wrote_old && read_file(dir + "/old.html") != kOld)
    finding("old.html changed by a run that did not write it", args, err);
  for (const std::string& name : names_in(dir))
    if (allowed.count(name) == 0) finding("a file left behind: " + name, args, err);
  return 0;
}
