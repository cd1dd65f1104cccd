// SPDX-License-Identifier: MIT
// Both programs' output files and standard streams when something goes
// wrong: a standard descriptor closed at the start, help written to a full
// output, a run interrupted by a signal, stopped by a write error or by a
// fatal scanner error (the old output file must stay whole, and no
// temporary file behind), and what replacing the output file keeps (its
// permission bits and extended attributes, a symbolic link, a second hard
// link, /dev/stdout, a file mounted over it).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/run_program.h"

namespace {

using testing_support::make_temp_dir;
using testing_support::names_in;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::write_file;

// A program, the options of a run, an input and its output.
struct Program {
  std::string name;
  std::string path;
  std::vector<std::string> options;
  std::string input;
  std::string output;
};

const Program kPrograms[] = {
    {"recodex", RECODEX_PATH, {"-cp1250"}, "abc\x8a", "abc\xc5\xa0"},
    {"kirilex", KIRILEX_PATH, {"-nosig"}, "Ljubav", "\xd0\x89\xd1\x83\xd0\xb1\xd0\xb0\xd0\xb2"},
};

const std::string kOldPage = "the old page\n\x01\xff whole";

std::vector<std::string> with(const Program& program, std::vector<std::string> args) {
  args.insert(args.begin(), program.options.begin(), program.options.end());
  return args;
}

std::string ran(const Program& program, const std::string& from, const std::string& to) {
  return "For help type '" + program.name + " -help'.\nProcessing data from " + from + " to " + to +
         "...\n" + program.name + ": Done.\n";
}

ino_t inode_of(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

mode_t mode_of(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A closed descriptor is never taken by a file the program opens: messages
// never reach the output file, a closed standard output written to is a
// write error, and no input or output is taken for the other.
TEST(ClosedDescriptors, NoFileTakesTheirPlace) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const std::string dir = make_temp_dir();
    write_file(dir + "/page.html", program.input);
    RunOptions options;
    options.cwd = dir;

    options.close_stderr = true;
    RunResult result =
        run_program(program.path, with(program, {"-out", "o.html", "-in", "page.html"}), options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file(dir + "/o.html"), program.output);
    options.close_stderr = false;

    options.close_stdout = true;
    result = run_program(program.path, with(program, {"-in", "page.html"}), options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "For help type '" + program.name +
                              " -help'.\nProcessing data from page.html to standard output...\n"
                              "ERROR: Could not write \"standard output\".  Exiting.\n");
    result =
        run_program(program.path, with(program, {"-in", "page.html", "-out", "o2.html"}), options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, ran(program, "page.html", "o2.html"));
    EXPECT_EQ(read_file(dir + "/o2.html"), program.output);
    // Named through /proc, the closed descriptor cannot be opened either.
    for (const char* name : {"/dev/stdout", "/dev/fd/1"}) {
      result =
          run_program(program.path, with(program, {"-in", "page.html", "-out", name}), options);
      EXPECT_EQ(result.status, 1) << name;
      EXPECT_NE(result.err.find("ERROR: Could not open \"" + std::string(name) + "\"."),
                std::string::npos)
          << result.err;
    }
    options.close_stdout = false;

    // A closed standard input reads as empty.
    options.close_stdin = true;
    result = run_program(program.path, with(program, {"-out", "o3.html"}), options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, ran(program, "standard input", "o3.html"));
    EXPECT_EQ(read_file(dir + "/o3.html"), "");
  }
}

TEST(HelpText, AWriteErrorIsReported) {
  const std::string failed = "ERROR: Could not write \"standard output\".  Exiting.\n";
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const std::string dir = make_temp_dir();
    RunOptions full;
    full.stdout_path = "/dev/full";
    full.cwd = dir;
    RunResult result = run_program(program.path, {"-help"}, full);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, failed);
    // The help goes to standard output, whatever -out said before it.
    result = run_program(program.path, {"-out", "x.html", "-h"}, full);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, failed);
    RunOptions closed;
    closed.close_stdout = true;
    result = run_program(program.path, {"-?"}, closed);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, failed);
  }
}

// A run that fails leaves the old output file byte for byte and nothing
// else behind: a write error in mid-run (the file size limit), a fatal
// scanner error (a directory as input), and an input that cannot be opened.
TEST(FailedRuns, LeaveTheOldOutputWhole) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const std::string dir = make_temp_dir();
    mkdir((dir + "/sub").c_str(), 0755);
    RunOptions options;
    options.cwd = dir;
    const auto unchanged = [&](const char* what) {
      EXPECT_EQ(read_file(dir + "/page.html"), kOldPage) << what;
      EXPECT_EQ(names_in(dir), (std::set<std::string>{"page.html", "sub"})) << what;
    };
    write_file(dir + "/page.html", kOldPage);

    RunOptions limited = options;
    limited.file_size_limit = 100000;
    for (int i = 0; i < 30000; ++i) limited.input += program.input + " ";
    RunResult result = run_program(program.path, with(program, {"-out", "page.html"}), limited);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("ERROR: Could not write \"page.html\".  Exiting.\n"),
              std::string::npos)
        << result.err;
    unchanged("write error");
    // The same limit with SIGXFSZ at its default action, which ends the run.
    limited.file_size_signal = true;
    result = run_program(program.path, with(program, {"-out", "page.html"}), limited);
    EXPECT_EQ(result.status, 128 + SIGXFSZ) << result.err;
    unchanged("file size signal");

    result = run_program(program.path, with(program, {"-in", "sub", "-out", "page.html"}), options);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("input in flex scanner failed\n"), std::string::npos) << result.err;
    unchanged("fatal error");

    result =
        run_program(program.path, with(program, {"-out", "page.html", "-in", "missing"}), options);
    EXPECT_EQ(result.status, 1);
    unchanged("missing input");
  }
}

// A run started with its input in a pipe, its messages in another, and
// its output in `dir`/page.html; killed by `signal_number` once it has
// written part of its output.
int interrupted_run(const Program& program, const std::string& dir, int signal_number,
                    std::set<std::string>& names_during) {
  int input[2], messages[2];
  if (pipe(input) != 0 || pipe(messages) != 0) return -1;
  const std::vector<std::string> args = with(program, {"-out", "page.html"});
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const rlimit no_core{0, 0};  // SIGQUIT's core would be left in `dir`
    setrlimit(RLIMIT_CORE, &no_core);
    dup2(input[0], 0);
    dup2(messages[1], 2);
    close(input[0]);
    close(input[1]);
    close(messages[0]);
    close(messages[1]);
    std::vector<char*> argv{const_cast<char*>(program.path.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.path.c_str(), argv.data());
    _exit(127);
  }
  close(input[0]);
  close(messages[1]);
  // The temporary file exists once the run has said where it writes to.
  std::string said;
  char c;
  while (said.find("...\n") == std::string::npos && read(messages[0], &c, 1) == 1) said += c;
  // More than the output buffer holds, so that the temporary file has
  // content; the run then waits for more input.
  std::string text;
  while (text.size() < 300000) text += program.input + " ";
  for (size_t at = 0; at < text.size();) {
    const ssize_t n = write(input[1], text.data() + at, text.size() - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  // Wait (a bounded number of times) until part of the output has reached
  // the temporary file.
  for (int tries = 0; tries < 1000; ++tries) {
    names_during = names_in(dir);
    bool written = false;
    for (const std::string& name : names_during) {
      struct stat info;
      if (name != "page.html" && stat((dir + "/" + name).c_str(), &info) == 0 && info.st_size > 0)
        written = true;
    }
    if (written) break;
    usleep(10000);
  }
  kill(child, signal_number);
  int status = 0;
  waitpid(child, &status, 0);
  close(input[1]);
  close(messages[0]);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
}

TEST(InterruptedRuns, LeaveTheOldOutputWholeAndNoTemporaryFile) {
  for (const Program& program : kPrograms) {
    for (int signal_number :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM, SIGXFSZ}) {
      SCOPED_TRACE(program.name + " " + strsignal(signal_number));
      const std::string dir = make_temp_dir();
      write_file(dir + "/page.html", kOldPage);
      std::set<std::string> during;
      EXPECT_EQ(interrupted_run(program, dir, signal_number, during), signal_number);
      EXPECT_EQ(during.size(), 2u) << "a temporary file beside page.html while the run writes";
      EXPECT_EQ(read_file(dir + "/page.html"), kOldPage);
      EXPECT_EQ(names_in(dir), std::set<std::string>{"page.html"});
    }
  }
}

// The usual way to see only the first message: SIGPIPE ends each run when
// it writes the second, after the temporary file was made.
TEST(InterruptedRuns, AClosedPipeForTheMessagesLeavesNoTemporaryFile) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const std::string dir = make_temp_dir();
    write_file(dir + "/in.html", program.input);
    RunOptions options;
    options.cwd = dir;
    const RunResult result = run_program(
        "/bin/sh",
        {"-c", "for i in 1 2 3 4 5 6 7 8 9 10; do \"$0\" \"$@\" 2>&1 | head -n 1 >/dev/null; done",
         program.path, "-in", "in.html", "-out", "out.html"},
        options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"in.html", "out.html"}));
  }
}

// A run that succeeds replaces the file with its permission bits, through
// a symbolic link, and writes in place where a rename would change what
// another name shows: a second hard link, /dev/stdout.
TEST(ReplacedOutput, KeepsWhatTheUserSees) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const std::string dir = make_temp_dir();
    write_file(dir + "/in.html", program.input);
    RunOptions options;
    options.cwd = dir;

    write_file(dir + "/page.html", kOldPage);
    chmod((dir + "/page.html").c_str(), 0604);
    const bool attributes =
        setxattr((dir + "/page.html").c_str(), "user.origin", "scan", 4, 0) == 0;
    RunResult result =
        run_program(program.path, with(program, {"-in", "in.html", "-out", "page.html"}), options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_file(dir + "/page.html"), program.output);
    EXPECT_EQ(mode_of(dir + "/page.html"), 0604u);
    if (attributes) {  // where the file system keeps user attributes
      char value[8] = {};
      EXPECT_EQ(getxattr((dir + "/page.html").c_str(), "user.origin", value, sizeof value), 4);
      EXPECT_STREQ(value, "scan");
    }

    mkdir((dir + "/real").c_str(), 0755);
    write_file(dir + "/real/target.html", kOldPage);
    ASSERT_EQ(symlink("real/target.html", (dir + "/link.html").c_str()), 0);
    result =
        run_program(program.path, with(program, {"-in", "in.html", "-out", "link.html"}), options);
    EXPECT_EQ(result.status, 0) << result.err;
    struct stat link_info;
    EXPECT_EQ(lstat((dir + "/link.html").c_str(), &link_info), 0);
    EXPECT_TRUE(S_ISLNK(link_info.st_mode));
    EXPECT_EQ(read_file(dir + "/real/target.html"), program.output);
    EXPECT_EQ(names_in(dir + "/real"), std::set<std::string>{"target.html"});

    write_file(dir + "/one.html", kOldPage);
    ASSERT_EQ(link((dir + "/one.html").c_str(), (dir + "/two.html").c_str()), 0);
    result =
        run_program(program.path, with(program, {"-in", "in.html", "-out", "one.html"}), options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_file(dir + "/two.html"), program.output);
    EXPECT_EQ(inode_of(dir + "/one.html"), inode_of(dir + "/two.html"));

    RunOptions to_file = options;
    to_file.stdout_path = dir + "/captured";
    write_file(to_file.stdout_path, "");
    const ino_t captured = inode_of(to_file.stdout_path);
    result = run_program(program.path, with(program, {"-in", "in.html", "-out", "/dev/stdout"}),
                         to_file);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(inode_of(to_file.stdout_path), captured);
    EXPECT_EQ(read_file(to_file.stdout_path), program.output);

    EXPECT_EQ(names_in(dir), (std::set<std::string>{"in.html", "page.html", "real", "link.html",
                                                    "one.html", "two.html", "captured"}));
  }
}

// A file bind-mounted over the output (as into a container) cannot be
// renamed over: the complete output is written into it in place.
TEST(ReplacedOutput, AMountedFileIsWrittenInPlace) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/mounted.html", kOldPage);
  write_file(dir + "/page.html", "");
  if (mount((dir + "/mounted.html").c_str(), (dir + "/page.html").c_str(), nullptr, MS_BIND,
            nullptr) != 0)
    GTEST_SKIP() << "no bind mount can be made here: " << strerror(errno);
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{dir + "/page.html"};
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    write_file(dir + "/in.html", program.input);
    RunOptions options;
    options.cwd = dir;
    const RunResult result =
        run_program(program.path, with(program, {"-in", "in.html", "-out", "page.html"}), options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_file(dir + "/mounted.html"), program.output);
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"in.html", "page.html", "mounted.html"}));
  }
}

}  // namespace
