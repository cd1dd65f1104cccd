// Both programs run as programs on hostile input and under awkward delivery:
// input that arrives through a pipe in small irregular pieces, invalid and
// truncated UTF-8, NUL bytes, contexts still open when the input ends, and
// one tag of 100 MB. Every run must finish with status 0, the usual messages
// and every byte accounted for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "converter/rules.h"
#include "tests/run_program.h"

namespace {

using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::write_file;

const std::string kRecodex = RECODEX_PATH;
const std::string kKirilex = KIRILEX_PATH;

std::string name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string messages(const std::string& program, const std::string& from) {
  return "For help type '" + program + " -help'.\nProcessing data from " + from +
         " to standard output...\n" + program + ": Done.\n";
}

// Where two long texts first differ, for a failure message that does not
// print 100 MB.
std::string first_difference(const std::string& expected, const std::string& actual) {
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  return "sizes " + std::to_string(expected.size()) + " (expected) and " +
         std::to_string(actual.size()) + " (actual), first difference at byte " +
         std::to_string(at) + ": expected \"" + expected.substr(at, 40) + "\", actual \"" +
         actual.substr(at, 40) + "\"";
}

// Runs `path args` with standard input from a pipe that this process fills
// with `input` in pieces of mostly 1 to 7 bytes, now and then a large one,
// sleeping up to 1.5 ms before about every fourth piece: the program's reads
// return whatever has arrived, never whole blocks.
RunResult run_with_trickled_input(const std::string& path, const std::vector<std::string>& args,
                                  const std::string& input, uint32_t seed) {
  const std::string dir = testing_support::make_temp_dir();
  const std::string out_path = dir + "/stdout", err_path = dir + "/stderr";
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(pipe_ends[0], 0);
    dup2(out, 1);
    dup2(err, 2);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    close(out);
    close(err);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(pipe_ends[0]);
  // A program that stops reading early must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  std::mt19937 rng(seed);
  size_t at = 0;
  while (at < input.size()) {
    size_t piece = rng() % 10 == 0 ? 1 + rng() % 3000 : 1 + rng() % 7;
    if (piece > input.size() - at) piece = input.size() - at;
    if (rng() % 4 == 0) usleep(rng() % 1500);
    ssize_t wrote = write(pipe_ends[1], input.data() + at, piece);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    at += static_cast<size_t>(wrote);
  }
  close(pipe_ends[1]);
  int status = 0;
  waitpid(child, &status, 0);
  RunResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  rmdir(dir.c_str());
  return result;
}

std::string times(const std::string& piece, size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// A page for the converter with every kind of token, some of them longer
// than a read block and one longer than the initial input buffer.
std::string converter_page() {
  std::string page =
      "<html><head><META http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=windows-1250\"></head><body>\n";
  for (int i = 0; i < 300; ++i) {
    page += "<p>\x8a\x9e\xe8\xe6\xf0 &#" + std::to_string(i * 37) + "; &#x" +
            std::to_string(i % 10) + "f; &ordm; &#38;&#60;&#62; &amp; &#12</p>\r\n";
  }
  page += "<meta name=\"x\" content=\"" +
          times(
              "\x8a"
              "abc ",
              5000) +
          "\" charset=utf-8>";
  page += times("<", 9000) + "&#" + times("\x9a\n", 9000) + "&#x4";
  return page;
}

// A page for the transliterator with every context, some longer than a read
// block, and Latin text between them.
std::string transliterator_page() {
  const std::string text =
      "Ljubav, d\xc5\xbe"
      "ep i njiva: LJUBAV, D\xc5\xbd"
      "EP. "
      "\"Dobar dan!\" ,,davno'' www.primer.rs 12:30h XIV ";
  std::string page = "<html><body>\n";
  for (int i = 0; i < 60; ++i) {
    page += "<p class=\"x\">" + text + "</p>\n<!-- " + text + " -->\n<lang>" + text + "<lang>" +
            text + "</lang></LANG >\n<input type=text value=\"" + text +
            "\">\n<img src=a.png alt=" + text + ">\n<script>var s = \"" + text +
            "\";</script>\n<style>p { }</style>\n";
  }
  page += "<!-- " + times(text, 200) + " -->" + text + "<code>" + times(text, 200) + "</code>";
  page += "<p title=\"" + times("abc ", 3000) + "\">" + text;
  return page;
}

struct PipeCase {
  const char* name;
  const std::string& program;
  std::vector<std::string> args;
  std::string input;
};

TEST(TrickledInput, GivesTheSameOutputAsAFile) {
  const std::vector<PipeCase> cases = {
      {"recodex -cp1250", kRecodex, {"-cp1250"}, converter_page()},
      {"recodex -utf8", kRecodex, {"-utf8"}, converter_page()},
      {"kirilex", kKirilex, {}, transliterator_page()},
      {"kirilex -text", kKirilex, {"-text"}, transliterator_page()},
  };
  uint32_t seed = 1;
  for (const PipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = testing_support::make_temp_dir();
    write_file(dir + "/page.html", c.input);
    std::vector<std::string> file_args = c.args;
    file_args.insert(file_args.end(), {"-in", dir + "/page.html"});
    const RunResult from_file = run_program(c.program, file_args);
    const RunResult from_pipe = run_with_trickled_input(c.program, c.args, c.input, seed++);
    std::remove((dir + "/page.html").c_str());
    rmdir(dir.c_str());
    ASSERT_EQ(from_file.status, 0) << from_file.err;
    EXPECT_EQ(from_pipe.status, 0) << from_pipe.err;
    EXPECT_EQ(from_pipe.err, messages(name_of(c.program), "standard input"));
    EXPECT_GT(from_file.out.size(), c.input.size() / 2);
    EXPECT_TRUE(from_pipe.out == from_file.out) << first_difference(from_file.out, from_pipe.out);
  }
}

struct BadInputCase {
  const char* name;
  const std::string& program;
  std::vector<std::string> args;
  std::string input;
  std::string output;
};

// Bytes that no rule names are written as they came (kirilex) or through the
// code page (recodex); a context that is still open when the input ends
// simply ends with it.
TEST(BadInput, EveryByteIsAccountedFor) {
  using namespace std::string_literals;
  const std::string meta = recodex::kUtf8MetaTag;
  const std::string bad_utf8 =
      "\xff\xfe\xc3\x28\xa0\xa1\xe2\x28\xa1\xf0\x28\x8c\xbc\xed\xa0\x80\xc0\xaf\xf8\x88\x80\x80"
      "\x80 end\xe2\x82";
  const std::vector<BadInputCase> cases = {
      {"recodex -utf8: invalid and truncated UTF-8 passes unchanged",
       kRecodex,
       {"-utf8"},
       bad_utf8,
       bad_utf8},
      {"recodex -utf8: NUL bytes pass unchanged",
       kRecodex,
       {"-utf8"},
       "a\0b\0\0<p\0>&#\0;\0"s,
       "a\0b\0\0<p\0>&#\0;\0"s},
      {"recodex: a NUL byte inside a meta tag",
       kRecodex,
       {"-cp1250"},
       "<meta\0charset=x>\0\x8a"s,
       meta + "\0\xc5\xa0"s},
      {"recodex: a meta tag cut by the end",
       kRecodex,
       {"-cp1250"},
       "\x8a<meta charset=x",
       "\xc5\xa0<meta charset=x"},
      {"recodex: references cut by the end", kRecodex, {"-cp1251"}, "&#12", "&#12"},
      {"recodex: a hexadecimal reference cut by the end", kRecodex, {"-cp1251"}, "&#x4a", "&#x4a"},
      {"recodex: &ordm cut by the end", kRecodex, {"-cp1251"}, "\xc0&ordm", "\xd0\x90&ordm"},
      {"kirilex -text: invalid and truncated UTF-8 around letters",
       kKirilex,
       {"-text"},
       "a\xff"
       "b\xc4\xc4\x8d\xc5\xa1\xe2\x80 d\xc5\xbe\xc5",
       "\xd0\xb0\xff\xd0\xb1\xc4\xd1\x87\xd1\x88\xe2\x80 \xd1\x9f\xc5"},
      {"kirilex: NUL bytes in text and in a tag",
       kKirilex,
       {},
       "a\0b<p\0 x>\0"s,
       "\xd0\xb0\0\xd0\xb1<p\0 x>\0"s},
      {"kirilex: unclosed comment",
       kKirilex,
       {},
       "<p>ja</p><!-- ja ja",
       "<p>\xd1\x98\xd0\xb0</p><!-- ja ja"},
      {"kirilex: unclosed script", kKirilex, {}, "<script>ja ja", "<script>ja ja"},
      {"kirilex: unclosed style", kKirilex, {}, "<style>ja", "<style>ja"},
      {"kirilex: unclosed code", kKirilex, {}, "<code>ja", "<code>ja"},
      {"kirilex: unclosed applet", kKirilex, {}, "<applet>ja", "<applet>ja"},
      {"kirilex: unclosed quoted value",
       kKirilex,
       {},
       "<input value=\"ja ja>ja",
       "<input value=\"\xd1\x98\xd0\xb0 \xd1\x98\xd0\xb0>\xd1\x98\xd0\xb0"},
      {"kirilex: unclosed alt text",
       kKirilex,
       {},
       "<img alt=\"ja ja>ja",
       "<img alt=\"\xd1\x98\xd0\xb0 \xd1\x98\xd0\xb0>\xd1\x98\xd0\xb0"},
      {"kirilex: a tag cut by the end is text",
       kKirilex,
       {},
       "<input value=ja",
       "<\xd0\xb8\xd0\xbd\xd0\xbf\xd1\x83\xd1\x82 \xd0\xb2\xd0\xb0\xd0\xbb\xd1\x83\xd0\xb5="
       "\xd1\x98\xd0\xb0"},
      {"kirilex: unclosed Latin block", kKirilex, {}, "<lang>ja ja", "ja ja"},
      {"kirilex: unclosed nested Latin block",
       kKirilex,
       {},
       "<lang>ja <lang>ja</lang> ja",
       "ja ja ja"},
  };
  for (const BadInputCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    if (name_of(c.program) == "kirilex") args.push_back("-nosig");
    RunOptions options;
    options.input = c.input;
    const RunResult result = run_program(c.program, args, options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, messages(name_of(c.program), "standard input"));
    EXPECT_EQ(result.out, c.output);
  }
}

// One match of 100 MB: the input buffer grows to hold it, the scan stays
// linear, and the tag comes out whole (recodex replaces it, kirilex copies
// it). Each program runs once: the run needs some hundreds of megabytes.
TEST(HugeTag, OneHundredMegabytesInOneMatch) {
  constexpr size_t kSize = 100u << 20;
  {
    const std::string piece = "content=\"text/html\" \x8a\x9e lj nj d\xc5\xbe charset ";
    std::string body = times(piece, kSize / piece.size());
    RunOptions options;
    options.input = "x<meta " + body + " charset=x>y";
    body.clear();
    body.shrink_to_fit();
    const RunResult result = run_program(kRecodex, {"-cp1250"}, options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, messages("recodex", "standard input"));
    const std::string expected = "x" + std::string(recodex::kUtf8MetaTag) + "y";
    EXPECT_TRUE(result.out == expected) << first_difference(expected, result.out);
  }
  {
    std::string input = "<img src=\"";
    const std::string piece =
        "Ljubav d\xc5\xbe"
        "ep njiva LJ NJ 12:30h www.a.rs ";
    input += times(piece, kSize / piece.size());
    input += "\">ja";
    RunOptions options;
    options.input = input;
    const RunResult result = run_program(kKirilex, {"-nosig"}, options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, messages("kirilex", "standard input"));
    input.replace(input.size() - 2, 2, "\xd1\x98\xd0\xb0");
    EXPECT_TRUE(result.out == input) << first_difference(input, result.out);
  }
}

}  // namespace
