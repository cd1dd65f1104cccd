// SPDX-License-Identifier: MIT
// recodex's command line, run as a program: arguments -> standard output,
// standard error, exit status and the files left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include "converter/code_pages.h"
#include "converter/help.h"

#include "tests/case_label.h"
#include "tests/full_help.h"
#include "tests/run_program.h"

namespace {

using testing_support::file_exists;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunOptions;
using testing_support::write_file;

// Runs the recodex executable as a child process and checks what its user can observe: standard
// output, standard error, the exit status and the files on disk. Behaves takes one row of the
// table at a time, sets up a working directory and one byte of standard input, and compares both
// streams whole. The separate tests below cover what a row can't express, such as old contents
// kept or replaced, failing writes, very long paths and a directory given as input.
const std::string kRecodex = RECODEX_PATH;
// The complete standard error of a command whose arguments run out with no encoding chosen. The
// streams are compared whole, so a change of wording or of a newline in the program must be made
// here too.
const std::string kNoEncoding =
    "You must set input file encoding! Exiting.\nFor help type 'recodex -help'\n";

// Builds the standard error of a successful run. The names are those the program prints: the path
// as given on the command line, or "standard input" and "standard output". The plain -auto row
// spells its text out instead, since one more line stands before "Done" there.
std::string ran(const std::string& from, const std::string& to) {
  return "For help type 'recodex -help'.\nProcessing data from " + from + " to " + to +
         "...\nrecodex: Done.\n";
}

// The rows fill this struct by position, so the field order is part of the table. `out` and `err`
// have the same type: swapping them would still compile and would turn the expectations round.
struct CliCase {
  const char* name;
  std::vector<std::string> args;
  std::string out, err;
  int status;
  // Names are relative to the case's directory, and only listed files are checked. The row that
  // writes new.html leaves it out, because that file ends up holding the converted page and not
  // nothing.
  std::vector<std::string> files_created;  // left empty in the working directory
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CliCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const CliCase& c, std::ostream* os) { testing_support::print_label(c.name, os); }

class RecodexCli : public ::testing::TestWithParam<CliCase> {};

TEST_P(RecodexCli, Behaves) {
  const CliCase& c = GetParam();
  std::string dir = testing_support::make_temp_dir();
  // The page holds "x" while standard input holds "a", so the output tells which of the two was
  // read.
  write_file(dir + "/page.html", "x");
  RunOptions options;
  // Relative names in the rows, such as page.html, resolve here, and the expected messages can
  // quote them without the temporary path.
  options.cwd = dir;
  options.input = "a";
  auto result = run_program(kRecodex, c.args, options);
  // EXPECT rather than ASSERT, so that one failing row shows its wrong output, error text and
  // status together.
  EXPECT_EQ(result.out, c.out) << c.name;
  EXPECT_EQ(result.err, c.err) << c.name;
  EXPECT_EQ(result.status, c.status) << c.name;
  for (const std::string& file : c.files_created) {
    // Checked apart from the contents, so the case doesn't depend on what read_file gives for a
    // file that isn't there.
    EXPECT_TRUE(file_exists(dir + "/" + file)) << c.name << ": " << file;
    EXPECT_EQ(read_file(dir + "/" + file), "") << c.name << ": " << file;
  }
}

// Taken from the program's own constant: the rows check which options print the help, where and
// with what status, not its wording.
const std::string kHelp = recodex::kHelpText;
const std::string kVersion =
    "recodex 0.801 (serbian-filters " FILTERS_PACKAGE_VERSION
    ")\n"
    "License MIT: free to use, change and redistribute; there is NO WARRANTY.\n";

// The order of arguments within a row matters, as options take effect from left to right. "-out
// r.html -help" has already created r.html when the help is printed, and "-? -bogus" prints the
// help without complaining about -bogus. Errors in the arguments come without the "For help type"
// line that opens a run.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecodexCli,
    ::testing::Values(
        CliCase{"no arguments", {}, "", kNoEncoding, 1, {}},
        CliCase{"no encoding among the options", {"-in", "page.html"}, "", kNoEncoding, 1, {}},
        CliCase{"encoding twice",
                {"-cp1250", "-cp1250"},
                "",
                "ERROR: You cannot set input codepage twice!\n",
                1,
                {}},
        CliCase{"an alias counts as a second encoding",
                {"-iso8859-2", "-latin2"},
                "",
                "ERROR: You cannot set input codepage twice!\n",
                1,
                {}},
        CliCase{"-auto counts as the encoding option",
                {"-auto", "-cp1250"},
                "",
                "ERROR: You cannot set input codepage twice!\n",
                1,
                {}},
        CliCase{"another spelling counts as the encoding option",
                {"-cp1250", "-Windows-1250"},
                "",
                "ERROR: You cannot set input codepage twice!\n",
                1,
                {}},
        CliCase{"-auto says what it chose before Done",
                {"-auto"},
                "a",
                "For help type 'recodex -help'.\nProcessing data from standard input to standard "
                "output...\nrecodex: -auto chose -utf8: ASCII only, no charset declared\nrecodex: "
                "Done.\n",
                0,
                {}},
        CliCase{"an unknown spelling names the closest table",
                {"-windows1250"},
                "",
                "ERROR: Unknown option or argument missing option -windows1250.\n"
                "Did you mean -cp1250?\n",
                1,
                {}},
        CliCase{"a misspelt option names the closest table",
                {"-iso8895-2"},
                "",
                "ERROR: Unknown option or argument missing option -iso8895-2.\n"
                "Did you mean -iso8859-2?\n",
                1,
                {}},
        CliCase{"filter stdin to stdout",
                {"-cp1250"},
                "a",
                ran("standard input", "standard output"),
                0,
                {}},
        CliCase{"encoding option last",
                {"-in", "page.html", "-out", "new.html", "-iso8859-2"},
                "",
                ran("page.html", "new.html"),
                0,
                {}},
        CliCase{"-help", {"-help"}, kHelp, "", 0, {}}, CliCase{"-h", {"-h"}, kHelp, "", 0, {}},
        CliCase{"-? whatever follows", {"-?", "-bogus"}, kHelp, "", 0, {}},
        CliCase{"--version", {"--version"}, kVersion, "", 0, {}},
        CliCase{"--version after the encoding, whatever follows",
                {"-cp1250", "--version", "-bogus"},
                kVersion,
                "",
                0,
                {}},
        CliCase{"--version after -out leaves the file created",
                {"-out", "r.html", "--version"},
                kVersion,
                "",
                0,
                {"r.html"}},
        CliCase{"long options are whole words",
                {"--Help"},
                "",
                "ERROR: Unknown option or argument missing option --Help.\n",
                1,
                {}},
        CliCase{"help after -out leaves the file created",
                {"-out", "r.html", "-help"},
                kHelp,
                "",
                0,
                {"r.html"}},
        CliCase{"-in last", {"-cp1250", "-in"}, "", "ERROR: -in, parameter missing!\n", 1, {}},
        CliCase{"-in before an option",
                {"-in", "-out", "x"},
                "",
                "ERROR: -in, parameter missing!\n",
                1,
                {}},
        CliCase{"-out last", {"-out"}, "", "ERROR: -out, parameter missing!\n", 1, {}},
        CliCase{"-out before an option",
                {"-out", "-cp1250"},
                "",
                "ERROR: -out, parameter missing!\n",
                1,
                {}},
        CliCase{"input missing",
                {"-in", "missing.html", "-cp1250"},
                "",
                "ERROR: Could not open \"missing.html\".  Exiting.\n",
                1,
                {}},
        CliCase{"output in a missing directory",
                {"-out", "no/such.html"},
                "",
                "ERROR: Could not open \"no/such.html\".  Exiting.\n",
                1,
                {}},
        CliCase{"unknown option",
                {"-bogus"},
                "",
                "ERROR: Unknown option or argument missing option -bogus.\n",
                1,
                {}},
        CliCase{"options other than the encodings are case-sensitive",
                {"-cp1250", "-HELP"},
                "",
                "ERROR: Unknown option or argument missing option -HELP.\n",
                1,
                {}},
        CliCase{"unknown option after -out: the file is created",
                {"-out", "r.html", "-bogus"},
                "",
                "ERROR: Unknown option or argument missing option -bogus.\n",
                1,
                {"r.html"}},
        CliCase{
            "missing encoding after -out", {"-out", "r.html"}, "", kNoEncoding, 1, {"r.html"}}));

// --help is the full help: every encoding option and alias the program
// takes, and the other options.
TEST(RecodexHelp, DoubleDashHelpIsTheFullHelp) {
  std::vector<std::string> options = {"-in", "-out", "-help", "-h", "-?", "--help", "--version"};
  // Each entry of kEncodings adds its option to the list, so a new encoding is required in the
  // help without an edit here.
  for (const recodex::Encoding& encoding : recodex::kEncodings) options.push_back(encoding.option);
  testing_support::expect_full_help(kRecodex, "recodex", options);
  testing_support::expect_full_help(kRecodex, "recodex", options, {"-cp1250"});
}

// The three commands stop for different reasons, no encoding, an unknown option and a missing
// parameter, but each has named an existing file with -out by then. The table shows that -out
// creates a missing file at once; this test shows that emptying an existing one has to wait until
// the run is sure to start.
TEST(RecodexFiles, ACommandThatDoesNotRunNeverEmptiesAFile) {
  std::string dir = testing_support::make_temp_dir();
  write_file(dir + "/page.html", "keep me");
  RunOptions options;
  options.cwd = dir;
  for (auto args : std::vector<std::vector<std::string>>{{"-out", "page.html"},
                                                         {"-out", "page.html", "-bogus"},
                                                         {"-cp1250", "-out", "page.html", "-in"}}) {
    auto result = run_program(kRecodex, args, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(read_file(dir + "/page.html"), "keep me");
  }
  // Emptying the output here would destroy the input before it was read. The arguments themselves
  // are valid, so the help line comes before the error, unlike in the rows for bad arguments.
  auto same = run_program(kRecodex, {"-in", "page.html", "-out", "page.html", "-cp1250"}, options);
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err,
            "For help type 'recodex -help'.\n"
            "ERROR: Input and output are the same file \"page.html\".  Exiting.\n");
  EXPECT_EQ(read_file(dir + "/page.html"), "keep me");
  // A run replaces the old contents.
  write_file(dir + "/in.html", "new");
  // "new" is shorter than the "keep me" it replaces, so a tail of the old contents would show up
  // as well.
  auto run = run_program(kRecodex, {"-in", "in.html", "-out", "page.html", "-cp1250"}, options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(dir + "/page.html"), "new");
}

TEST(RecodexFiles, WriteErrorsAreReported) {
  RunOptions full;
  full.input = std::string(200000, 'a');
  // On Linux /dev/full opens normally and then fails each write as if the disk were full, so the
  // error can only come from writing. The whole comparison also proves that no "Done" follows.
  auto result = run_program(kRecodex, {"-cp1250", "-out", "/dev/full"}, full);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "For help type 'recodex -help'.\nProcessing data from standard input to /dev/full...\n"
            "ERROR: Could not write \"/dev/full\".  Exiting.\n");
  RunOptions closed;
  // With just three bytes of output the failure may not appear until the last flush, and it must
  // be reported all the same.
  closed.input = "abc";
  closed.close_stdout = true;
  result = run_program(kRecodex, {"-cp1250"}, closed);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("ERROR: Could not write \"standard output\".  Exiting.\n"),
            std::string::npos)
      << result.err;
}

TEST(RecodexFiles, LongNamesAreUsedWhole) {
  std::string dir = testing_support::make_temp_dir();
  std::string path = dir;
  for (int i = 0; i < 3; ++i) {
    // Each directory name has 200 characters, below the usual limit of 255 for one name, so the
    // length comes from nesting: 'a', 'b' and 'c' directories inside one another.
    path += "/" + std::string(200, static_cast<char>('a' + i));
    mkdir(path.c_str(), 0755);
  }
  path += "/page.html";
  // Three times 201 characters plus the 10 of "/page.html" make 613 before the temporary directory
  // is counted.
  ASSERT_GT(path.size(), 600u);
  write_file(dir + "/in.html", "x");
  auto result = run_program(kRecodex, {"-cp1250", "-in", dir + "/in.html", "-out", path});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(path), "x");
  EXPECT_NE(result.err.find(path), std::string::npos);
  // This name differs from the existing page.html only in its last character. If the end were cut
  // off, the program could open the real file instead of reporting the missing one.
  auto missing = run_program(kRecodex, {"-cp1250", "-in", path + "x"});
  EXPECT_EQ(missing.err, "ERROR: Could not open \"" + path + "x\".  Exiting.\n");
}

// On Linux a directory can be opened for reading and only the read itself fails. The message
// therefore comes from the scanner and not from the check on opening, and the status is 2 where
// the other failures here give 1.
TEST(RecodexFiles, ADirectoryAsInputIsAReadError) {
  std::string dir = testing_support::make_temp_dir();
  auto result = run_program(kRecodex, {"-cp1250", "-in", dir});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("input in flex scanner failed\n"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Done"), std::string::npos);
}

}  // namespace
