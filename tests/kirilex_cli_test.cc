// SPDX-License-Identifier: MIT
// kirilex's command line, run as a program: the -text and -nosig options,
// the help text, the signature comment appended to the output, and the
// driver's messages, exit statuses and files.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "tests/case_label.h"
#include "tests/full_help.h"
#include "tests/run_program.h"
#include "transliterator/texts.h"

namespace {

using testing_support::file_exists;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunOptions;
using testing_support::write_file;

// The constants and helpers from here to signature() build the texts that the tests compare with.
// The program runs as a separate process through run_program, so a test sees only its streams, its
// exit status and the files it leaves.
const std::string kKirilex = KIRILEX_PATH;
// Taken from the text linked into this test, so the command line cases show only that the program
// prints it. The wording itself is pinned line by line in TheLinesAsGivenAndTheNewOptions.
const std::string kHelp = kirilex::kHelpText;
const std::string kVersion =
    "kirilex 0.989 (serbian-filters " FILTERS_PACKAGE_VERSION
    ")\n"
    "License MIT: free to use, change and redistribute; there is NO WARRANTY.\n";

// The whole standard error of a successful run, with the names just as the command line gave them.
// A run that fails while writing prints the first two lines but not "Done.", so tests of such
// failures spell out their own text.
std::string ran(const std::string& from, const std::string& to) {
  return "For help type 'kirilex -help'.\nProcessing data from " + from + " to " + to +
         "...\nkirilex: Done.\n";
}

// Unlike ran(), this has no "For help type" line before it: a bad argument must be reported before
// that line is printed.
std::string unknown(const std::string& argument) {
  return "ERROR: Unknown option or argument missing option " + argument + ".\n";
}

// getline drops each line end, and a final line end adds no empty string, while blank lines inside
// the text are kept: "a\n\nb\n" gives three strings. The line counts checked below rely on this.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// What a run on empty input writes: the signature comment alone.
const std::string& signature() {
  // The program runs once, at the first call, and the text is reused after that. Tests that append
  // signature() therefore check where the comment stands, not what it says. If that run wrote
  // nothing they would expect nothing, and only EmptyInputGivesExactlyTheSignatureComment would
  // notice.
  static const std::string text = run_program(kKirilex, {}).out;
  return text;
}

TEST(KirilexSignature, EmptyInputGivesExactlyTheSignatureComment) {
  auto result = run_program(kKirilex, {});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, ran("standard input", "standard output"));
  const std::string& out = result.out;
  // Two line ends part the comment from the page before it. They are cut off with substr(2) before
  // splitting, otherwise lines would begin with two empty strings and hold seven instead of five.
  ASSERT_EQ(out.substr(0, 2), "\n\n");
  ASSERT_EQ(out.back(), '\n');
  // The stored text is pure ASCII, with its Cyrillic written as character references, so a "&#"
  // left in the output would be one that was not decoded on the way out.
  EXPECT_EQ(out.find("&#"), std::string::npos) << "every reference is decoded";
  std::vector<std::string> lines = lines_of(out.substr(2));
  // This has to be an ASSERT: the checks below index lines[0] to lines[4].
  ASSERT_EQ(lines.size(), 5u) << out;
  const std::string equals(67, '=');
  EXPECT_EQ(lines[0], "<!-- " + equals);
  EXPECT_EQ(lines[1], "     Пребацивање HTML документа из латинице у ћирилицу обављено уз помоћ");
  const std::string program = "     програма „Кирилекс“ верзија 0.989, ";
  // Also an ASSERT, because it proves the line is at least as long as the prefix. The substr on
  // the next line would throw if it started past the end.
  ASSERT_EQ(lines[2].substr(0, program.size()), program);
  EXPECT_EQ(lines[2].substr(program.size()), FILTERS_HOMEPAGE) << "the configured home page";
  EXPECT_EQ(lines[3].substr(0, 5), "     ");
  EXPECT_NE(lines[3].find("2003"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4], "     " + equals + " -->");
  // The quotation marks are U+201E and U+201C, three bytes each.
  EXPECT_NE(out.find("\xE2\x80\x9E\xD0\x9A"), std::string::npos);
  // D1 81 is the small Cyrillic "с" that ends the program's name, so the closing mark must follow
  // it directly, as the opening mark must stand directly before the capital "К".
  EXPECT_NE(out.find("\xD1\x81\xE2\x80\x9C"), std::string::npos);
  // The stored texts, this one and that of -latin, are pure ASCII.
  for (const char* signature : {kirilex::kSignature, kirilex::kLatinSignature})
    for (const char* p = signature; *p; ++p)
      EXPECT_LT(static_cast<unsigned char>(*p), 0x80u) << "byte " << (p - signature);
}

TEST(KirilexHelp, TheLinesAsGivenAndTheNewOptions) {
  ASSERT_FALSE(kHelp.empty());
  EXPECT_EQ(kHelp.back(), '\n');
  std::vector<std::string> lines = lines_of(kHelp);
  // One free first line and the 15 of rest. A line added to the help text needs its counterpart in
  // rest and a new count here.
  ASSERT_EQ(lines.size(), 16u);
  // The first line need only hold something; its wording is left open.
  EXPECT_FALSE(lines[0].empty());
  const std::vector<std::string> rest = {
      "Kirilex 0.989 (2003-11-10)",
      "Program that transliterates Serbian HTML/TXT documents written in Latin",
      "alphabet to Cyrillic alphabet. Works only for pages in UTF-8 encoding!",
      "For HTML/TXT pages in other encodings first use program 'recodex'.",
      "Usage:",
      "kirilex [-text] [-dict] [-latin] [-words file] [-in inputfile] [-out outputfile]",
      "  If inputfile is omitted stdin is used.",
      "  If outputfile is omitted stdout is used.",
      "  -text\tProcess file as text, ignore HTML tags.",
      "         Useful for emails, agency news...",
      "  -dict\tKeep nj, lj and dz apart in the words of the built-in",
      "         dictionary where they are two letters (injekcija, nadzivo).",
      "  -latin\tTransliterate from Cyrillic to Latin instead.",
      "  -words\tWords of your own, one a line, from file: a word kept as it is",
      "         (Facebook), or a word, a tab and the word in Cyrillic.",
  };
  for (size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(lines[i + 1], rest[i]) << "line " << i + 2;
  // The short help leaves these options out, although the program accepts them.
  for (const char* option : {"-nosig", "-help", "-?"})
    EXPECT_EQ(kHelp.find(option), std::string::npos) << option;
}

// --help is the full help: every option, -nosig and the help options
// among them.
TEST(KirilexHelp, DoubleDashHelpIsTheFullHelp) {
  const std::vector<std::string> options = {"-text", "-nosig", "-dict",    "-latin",
                                            "-in",   "-out",   "-help",    "-h",
                                            "-?",    "--help", "--version"};
  testing_support::expect_full_help(kKirilex, "kirilex", options);
  testing_support::expect_full_help(kKirilex, "kirilex", options, {"-text", "-nosig"});
}

// One command line and all that it must produce. The standard input is the same for every case, so
// out depends on args alone.
struct CliCase {
  const char* name;
  std::vector<std::string> args;
  std::string out;     // standard output, before the signature
  bool signed_output;  // the signature comment follows `out`
  // Compared whole, not searched, so one unexpected message more fails the case.
  std::string err;
  int status;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CliCase.
// Without it a failure would print the bytes of the struct.
void PrintTo(const CliCase& c, std::ostream* os) { testing_support::print_label(c.name, os); }

class KirilexCli : public ::testing::TestWithParam<CliCase> {};

TEST_P(KirilexCli, Behaves) {
  const CliCase& c = GetParam();
  std::string dir = testing_support::make_temp_dir();
  // The file's text differs from the standard input, so the output shows which of the two was
  // read: "x" with -in page.html, a form of "<b>Ana</b>" otherwise.
  write_file(dir + "/page.html", "x");
  RunOptions options;
  options.cwd = dir;
  // The tag tells the modes apart: in a page the "b" is kept and only "Ana" is converted, while
  // -text converts the tag's letter too.
  options.input = "<b>Ana</b>";
  auto result = run_program(kKirilex, c.args, options);
  EXPECT_EQ(result.out, c.out + (c.signed_output ? signature() : "")) << c.name;
  EXPECT_EQ(result.err, c.err) << c.name;
  EXPECT_EQ(result.status, c.status) << c.name;
}

const std::string kStd = ran("standard input", "standard output");
const std::string kHtmlOut = "<b>Ана</b>";
const std::string kTextOut = "<б>Ана</б>";

// Arguments count from left to right, and the first that ends the run decides: "-help -bogus"
// prints the help with status 0, "-bogus -help" is an error with status 1. Options are
// case-sensitive, and "-out -nosig" is a missing parameter, not a file called "-nosig".
INSTANTIATE_TEST_SUITE_P(
    Cases, KirilexCli,
    ::testing::Values(
        CliCase{"empty command line", {}, kHtmlOut, true, kStd, 0},
        CliCase{"-nosig", {"-nosig"}, kHtmlOut, false, kStd, 0},
        CliCase{"-text keeps the signature", {"-text"}, kTextOut, true, kStd, 0},
        CliCase{"-nosig -text", {"-nosig", "-text"}, kTextOut, false, kStd, 0},
        CliCase{"-text -nosig", {"-text", "-nosig"}, kTextOut, false, kStd, 0},
        CliCase{"each twice", {"-text", "-nosig", "-text", "-nosig"}, kTextOut, false, kStd, 0},
        CliCase{"-text twice", {"-text", "-text"}, kTextOut, true, kStd, 0},
        CliCase{"-dict anywhere, twice",
                {"-dict", "-text", "-nosig", "-dict"},
                kTextOut,
                false,
                kStd,
                0},
        CliCase{"-dict keeps the signature", {"-dict"}, kHtmlOut, true, kStd, 0},
        CliCase{"-text among the stream options",
                {"-text", "-in", "page.html", "-nosig"},
                "x",
                false,
                ran("page.html", "standard output"),
                0},
        CliCase{"-help", {"-help"}, kHelp, false, "", 0},
        CliCase{"-h", {"-h"}, kHelp, false, "", 0}, CliCase{"-?", {"-?"}, kHelp, false, "", 0},
        CliCase{"-help before an unknown argument", {"-help", "-bogus"}, kHelp, false, "", 0},
        CliCase{"--version", {"--version"}, kVersion, false, "", 0},
        CliCase{"-text --version, whatever follows",
                {"-text", "--version", "-bogus"},
                kVersion,
                false,
                "",
                0},
        CliCase{"--Version", {"--Version"}, "", false, unknown("--Version"), 1},
        CliCase{"-text -nosig -h", {"-text", "-nosig", "-h"}, kHelp, false, "", 0},
        CliCase{"-TEXT", {"-TEXT"}, "", false, unknown("-TEXT"), 1},
        CliCase{"-NoSig", {"-NoSig"}, "", false, unknown("-NoSig"), 1},
        CliCase{"-Dict", {"-Dict"}, "", false, unknown("-Dict"), 1},
        CliCase{
            "-text and a bare word", {"-text", "page.html"}, "", false, unknown("page.html"), 1},
        CliCase{"-nosig and a bare word", {"-nosig", "x"}, "", false, unknown("x"), 1},
        CliCase{"unknown before -help", {"-bogus", "-help"}, "", false, unknown("-bogus"), 1},
        CliCase{"-in last", {"-text", "-in"}, "", false, "ERROR: -in, parameter missing!\n", 1},
        CliCase{"-out before an option",
                {"-out", "-nosig"},
                "",
                false,
                "ERROR: -out, parameter missing!\n",
                1},
        CliCase{"input missing",
                {"-in", "missing.html"},
                "",
                false,
                "ERROR: Could not open \"missing.html\".  Exiting.\n",
                1}),
    [](const ::testing::TestParamInfo<CliCase>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so everything else
      // becomes "_". The index keeps names unique where labels differ only in punctuation:
      // "-nosig", the second case, becomes "_nosig_1".
      std::string name;
      // isalnum is undefined for negative values other than EOF, which a plain char can hold,
      // hence the cast.
      for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name + "_" + std::to_string(info.index);
    });

// -dict selects the dictionary's tables for the run, wherever it stands.
TEST(KirilexDict, TheOptionSelectsTheDictionary) {
  // "Injekcija" has an nj of two letters and changes with the option; "konj" has a joined one and
  // must come out the same both times.
  RunOptions options;
  options.input = "Injekcija, konj.";
  EXPECT_EQ(run_program(kKirilex, {"-nosig"}, options).out, "Ињекција, коњ.");
  EXPECT_EQ(run_program(kKirilex, {"-nosig", "-dict"}, options).out, "Инјекција, коњ.");
}

// Each input ends inside something unfinished: a comment, a Latin block, a script, a quoted value,
// a tag. The signature must still come out whole and unconverted, straight after the text.
TEST(KirilexSignature, FollowsWhateverContextTheScanEndedIn) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<!-- a", "<!-- a"},         {"<lang>a", "a"},
      {"<script>a", "<script>a"},   {"<input value=\"a>b", "<input value=\"а>б"},
      {"<img alt=a", "<имг алт=а"},  // no ">": no tag at all
  };
  for (const auto& [input, output] : cases) {
    RunOptions options;
    options.input = input;
    auto result = run_program(kKirilex, {}, options);
    EXPECT_EQ(result.status, 0) << input;
    EXPECT_EQ(result.out, output + signature()) << input;
  }
}

// The counterpart of the next test: -out creates a missing file as soon as it is read, so the file
// is there even though -help then ends the run.
TEST(KirilexFiles, HelpAfterOutLeavesANewFileEmpty) {
  std::string dir = testing_support::make_temp_dir();
  RunOptions options;
  options.cwd = dir;
  auto result = run_program(kKirilex, {"-out", "x.html", "-help"}, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kHelp);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(file_exists(dir + "/x.html"));
  EXPECT_EQ(read_file(dir + "/x.html"), "");
}

TEST(KirilexFiles, AnExistingOutputIsReplacedOnlyByARun) {
  std::string dir = testing_support::make_temp_dir();
  write_file(dir + "/out.html", "keep me");
  write_file(dir + "/in.html", "Njegoš");
  RunOptions options;
  options.cwd = dir;
  // Each command line names the output first and then ends without a run, through help, an unknown
  // option or a missing parameter. An existing file must therefore not be emptied while arguments
  // are still being read.
  for (auto args : std::vector<std::vector<std::string>>{{"-out", "out.html", "-help"},
                                                         {"-out", "out.html", "-bogus"},
                                                         {"-out", "out.html", "-in"}}) {
    run_program(kKirilex, args, options);
    EXPECT_EQ(read_file(dir + "/out.html"), "keep me") << args[2];
  }
  auto result = run_program(kKirilex, {"-in", "in.html", "-out", "out.html"}, options);
  EXPECT_EQ(result.status, 0);
  // The signature goes to the output file with the page, so nothing may reach standard output.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, ran("in.html", "out.html"));
  EXPECT_EQ(read_file(dir + "/out.html"), "Његош" + signature());
}

TEST(KirilexFiles, InputAndOutputTheSameFileIsRefused) {
  std::string dir = testing_support::make_temp_dir();
  write_file(dir + "/page.html", "Ana");
  RunOptions options;
  options.cwd = dir;
  auto same = run_program(kKirilex, {"-in", "page.html", "-out", "page.html"}, options);
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.out, "");
  // The "For help type" line is there but "Processing data" is not: the check comes after the
  // arguments are accepted and before the scan starts.
  EXPECT_EQ(same.err,
            "For help type 'kirilex -help'.\n"
            "ERROR: Input and output are the same file \"page.html\".  Exiting.\n");
  // Emptying the output before comparing the two files would lose the input, which is what this
  // guards against.
  EXPECT_EQ(read_file(dir + "/page.html"), "Ana");
  // Another name for the same file.
  auto alias = run_program(kKirilex, {"-text", "-in", "page.html", "-out", "./page.html"}, options);
  // "./page.html" differs from "page.html" as text, so comparing the names alone would not be
  // enough to pass.
  EXPECT_EQ(alias.status, 1);
  EXPECT_NE(alias.err.find("ERROR: Input and output are the same file"), std::string::npos)
      << alias.err;
  EXPECT_EQ(read_file(dir + "/page.html"), "Ana");
}

TEST(KirilexFiles, WriteErrorsAreReported) {
  const std::string failed =
      "For help type 'kirilex -help'.\nProcessing data from standard input to /dev/full...\n"
      "ERROR: Could not write \"/dev/full\".  Exiting.\n";
  // On Linux, writes to /dev/full fail for lack of space. The long input can fail while the scan
  // is still running; a single byte may wait in a buffer until the last flush. Both must give the
  // same message and status.
  for (const std::string& input : {std::string(200000, 'a'), std::string("a")}) {
    RunOptions full;
    full.input = input;
    auto result = run_program(kKirilex, {"-out", "/dev/full"}, full);
    EXPECT_EQ(result.status, 1) << input.size();
    EXPECT_EQ(result.err, failed) << input.size();
  }
  // The signature alone fails to be written, too.
  auto result = run_program(kKirilex, {"-out", "/dev/full"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, failed);
  RunOptions closed;
  closed.input = "abc";
  closed.close_stdout = true;
  // With -nosig the converted text is all there is to write, so the error must come from the page
  // itself and not from the signature.
  result = run_program(kKirilex, {"-nosig"}, closed);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("ERROR: Could not write \"standard output\".  Exiting.\n"),
            std::string::npos)
      << result.err;
}

TEST(KirilexFiles, ADirectoryAsInputStopsTheScanWithoutSignature) {
  std::string dir = testing_support::make_temp_dir();
  auto result = run_program(kKirilex, {"-in", dir});
  // Linux lets a directory be opened for reading but fails the read, which flex treats as fatal,
  // and its default exit status for that is 2. The driver's own errors give 1. The scanner exits
  // on the spot, so neither "Done" nor the signature follows.
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("input in flex scanner failed\n"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Done"), std::string::npos);
  EXPECT_EQ(result.out, "");
}

}  // namespace
