// Both programs' output files and standard streams when something goes
// wrong: a standard descriptor closed at the start, help written to a full
// output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/run_program.h"

namespace {

using testing_support::make_temp_dir;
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

}  // namespace
