// SPDX-License-Identifier: MIT
// Both programs run as programs on hostile input and under awkward delivery:
// input that arrives through a pipe in small irregular pieces, invalid and
// truncated UTF-8, NUL bytes, contexts still open when the input ends, one
// tag of 100 MB, a read that fails in mid-stream and a match that outgrows
// the memory allowed. Every run must end with the right status and
// messages, and a run that succeeds with every byte accounted for.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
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

// A program started as a child process with `input_fd` as its standard
// input (any other descriptor of this process is close-on-exec) and its
// standard output and error going to files; `address_space` bytes at most,
// when not 0.
struct Child {
  pid_t pid = -1;
  std::string dir;
};

Child start(const std::string& path, const std::vector<std::string>& args, int input_fd,
            rlim_t address_space = 0) {
  Child child;
  child.dir = testing_support::make_temp_dir();
  const std::string out_path = child.dir + "/stdout", err_path = child.dir + "/stderr";
  child.pid = fork();
  if (child.pid == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(input_fd, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (address_space != 0) {
      const rlimit limit{address_space, address_space};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

RunResult finish(const Child& child) {
  int status = 0;
  waitpid(child.pid, &status, 0);
  RunResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(child.dir + "/stdout");
  result.err = read_file(child.dir + "/stderr");
  std::remove((child.dir + "/stdout").c_str());
  std::remove((child.dir + "/stderr").c_str());
  rmdir(child.dir.c_str());
  return result;
}

// Runs `path args` with standard input from a pipe that this process fills
// with `input` in pieces of mostly 1 to 7 bytes, now and then a large one,
// sleeping up to 1.5 ms before about every fourth piece: the program's reads
// return whatever has arrived, never whole blocks.
RunResult run_with_trickled_input(const std::string& path, const std::vector<std::string>& args,
                                  const std::string& input, uint32_t seed) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) std::abort();
  const Child child = start(path, args, pipe_ends[0]);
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
  return finish(child);
}

// Runs `path args` with standard input from a loopback TCP connection that
// delivers `input` and is then reset: the program's next read fails.
RunResult run_with_failing_input(const std::string& path, const std::vector<std::string>& args,
                                 const std::string& input) {
  const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(server, 1) != 0 ||
      getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    std::abort();
  const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (client < 0 || connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    std::abort();
  const int connection = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) std::abort();
  close(server);
  // The bytes sent before the reset stay readable; the read after them
  // fails with ECONNRESET.
  if (write(client, input.data(), input.size()) != static_cast<ssize_t>(input.size())) std::abort();
  const linger reset{1, 0};
  setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(client);
  const Child child = start(path, args, connection);
  close(connection);
  return finish(child);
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
  page += "<meta name=\"x\" content=\"" + times("abc \x8a", 5000) + "\" charset=utf-8>";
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

// A read that fails after some input, and a match that outgrows the memory
// the program may have: status 2 and the message, after the usual lines.
const std::string kPrefix = "abc\x8a ja nj\n";

std::string fatal_messages(const std::string& program, const std::string& from,
                           const char* message) {
  return "For help type '" + program + " -help'.\nProcessing data from " + from +
         " to standard output...\n" + message + "\n";
}

// The sanitizers reserve terabytes of shadow memory at start, which no
// address-space limit leaves room for.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Runs `path args` on a file of kPrefix and one unclosed tag of 24 MB, with
// 64 MB of address space: the input buffer cannot grow to hold the tag.
RunResult run_out_of_memory(const std::string& path, const std::vector<std::string>& args,
                            const std::string& tag_start, std::string& input_path) {
  const std::string dir = testing_support::make_temp_dir();
  input_path = dir + "/page.html";
  write_file(input_path, kPrefix + tag_start + std::string(24u << 20, 'x'));
  std::vector<std::string> all = args;
  all.insert(all.end(), {"-in", input_path});
  const int no_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const RunResult result = finish(start(path, all, no_input, 64u << 20));
  close(no_input);
  std::remove(input_path.c_str());
  rmdir(dir.c_str());
  return result;
}

TEST(FatalErrors, AReadErrorAfterSomeInput) {
  auto result = run_with_failing_input(kRecodex, {"-cp1250"}, kPrefix);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            fatal_messages("recodex", "standard input", "input in flex scanner failed"));
  result = run_with_failing_input(kKirilex, {"-nosig"}, kPrefix);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            fatal_messages("kirilex", "standard input", "input in flex scanner failed"));
}

TEST(FatalErrors, NoMemoryForOneLongMatch) {
  if (kSanitized) GTEST_SKIP() << "sanitized programs cannot run under an address-space limit";
  std::string input_path;
  auto result = run_out_of_memory(kRecodex, {"-cp1250"}, "<meta ", input_path);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            fatal_messages("recodex", input_path, "fatal error - scanner input buffer overflow"));
  result = run_out_of_memory(kKirilex, {"-nosig"}, "<img src=\"", input_path);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            fatal_messages("kirilex", input_path, "fatal error - scanner input buffer overflow"));
}

// The input buffer's fatal errors (a failed read, no memory to grow) end
// the process after the output of the text before the error is written.
TEST(FatalErrors, OutputBeforeTheErrorIsKept) {
  const std::string recodex_prefix = "abc\xc5\xa0 ja nj\n";  // kPrefix in code page 1250
  // The final newline may begin a longer match for kirilex (a separator
  // before a numeral, say): its match was still open when the read failed.
  const std::string kirilex_prefix = "\xd0\xb0\xd0\xb1\xd1\x86\x8a \xd1\x98\xd0\xb0 \xd1\x9a";
  EXPECT_EQ(run_with_failing_input(kRecodex, {"-cp1250"}, kPrefix).out, recodex_prefix);
  EXPECT_EQ(run_with_failing_input(kKirilex, {"-nosig"}, kPrefix).out, kirilex_prefix);
  if (kSanitized) return;
  std::string input_path;
  EXPECT_EQ(run_out_of_memory(kRecodex, {"-cp1250"}, "<meta ", input_path).out, recodex_prefix);
  EXPECT_EQ(run_out_of_memory(kKirilex, {"-nosig"}, "<img src=\"", input_path).out,
            kirilex_prefix + "\n");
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

// A stray opener that nothing closes: the match loop reads to the end of
// the input for a tag that might still end, so the whole text is held.
// What it holds costs about its own bytes, not its bytes and a mark of two
// bytes beside each. Sanitized programs take memory of their own.
TEST(StrayOpener, TheTextHeldCostsAboutItsOwnBytes) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' own memory would be measured";
  constexpr size_t kSize = 24u << 20;
  // Words without ">" (which would close the tag) and without "c" (which
  // makes recodex's meta tag look for its charset).
  std::mt19937 random(7);
  const char* const words[] = {"dinara",
                               "je",
                               "Beograd",
                               "vesti",
                               "25.",
                               "januara",
                               "a",
                               "u",
                               "Srbiji",
                               "LJUBAV",
                               "d\xc5\xbe"
                               "ep",
                               "njiva,"};
  std::string text;
  while (text.size() < kSize) {
    text += words[random() % std::size(words)];
    text += random() % 16 == 0 ? "\n" : " ";
  }
  const std::string dir = testing_support::make_temp_dir();
  const std::string stray = dir + "/stray.txt", meta = dir + "/meta.html";
  testing_support::write_file(stray, "Cena je < 5 dinara. " + text);
  testing_support::write_file(meta, "x<meta " + text);
  // No copy of the text in this process: a child's peak also counts the
  // pages it shares with this process until its exec.
  text.clear();
  text.shrink_to_fit();
  const struct {
    const std::string& program;
    std::vector<std::string> options;
    const std::string& input;
  } runs[] = {{kKirilex, {"-nosig"}, stray},
              {kKirilex, {"-nosig", "-text"}, stray},
              {kRecodex, {"-cp1250"}, meta}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.program + " " + run.options.back());
    RunOptions options;
    options.stdin_path = run.input;
    const RunResult result = run_program(run.program, run.options, options);
    EXPECT_EQ(result.status, 0);
    EXPECT_LE(result.peak_kib, static_cast<long>(kSize * 3 / 2 / 1024 + 8192));
  }
}

// A look-ahead that steps, byte by byte, through states that no block
// search skips, to the end of the input: in kirilex, a dotted name that
// might still become an address; in recodex, a meta tag whose every other
// byte may begin its charset. The attempt's marks behind its head are
// sampled, so the text held costs about its own bytes here too.
TEST(StrayOpener, AStepwiseLookAheadCostsAboutItsOwnBytes) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' own memory would be measured";
  constexpr size_t kSize = 12u << 20;
  const std::string dir = testing_support::make_temp_dir();
  const std::string input = dir + "/input";
  const struct {
    const std::string& program;
    std::string option, head, repeated;
  } runs[] = {{kKirilex, "-nosig", "", "ab.cd."}, {kRecodex, "-cp1250", "x<meta ", "ch"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.program + " " + run.head + run.repeated);
    {
      std::ofstream out(input, std::ios::binary);
      out << run.head;
      std::string block;
      while (block.size() < 4096) block += run.repeated;
      for (size_t written = 0; written < kSize; written += block.size()) out << block;
    }
    // A child's peak counts the pages it shares with this process until
    // its exec: those of memory that earlier tests freed go back first,
    // and no output is read in here.
    malloc_trim(0);
    RunOptions options;
    options.stdin_path = input;
    options.stdout_path = "/dev/null";
    const RunResult result = run_program(run.program, {run.option}, options);
    std::remove(input.c_str());
    EXPECT_EQ(result.status, 0);
    EXPECT_LE(result.peak_kib, static_cast<long>(kSize * 3 / 2 / 1024 + 8192));
  }
  rmdir(dir.c_str());
}

}  // namespace
