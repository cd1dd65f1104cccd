// SPDX-License-Identifier: MIT
// The scanning engine on small rule sets of its own: rule selection, trailing
// context, start conditions and the stack, give_back, NUL bytes, the end of
// the input, block boundaries, buffer growth and fatal errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/accel_search.h"
#include "tests/case_label.h"
#include "tests/engine_harness.h"

namespace lex::testing {
namespace {

using namespace std::string_literals;

const char* const kNames[] = {"A", "B", "C"};

// A rule set from `rules` (numbered in order) and the default rule.
struct TestRules {
  std::vector<Rule> rules;
  std::vector<Definition> definitions;
  explicit TestRules(std::vector<Rule> list, std::vector<Definition> defs = {})
      : rules(std::move(list)), definitions(std::move(defs)) {
    rules.push_back({0, kEveryCondition, kAnyByte, {echo()}});
    for (size_t i = 0; i < rules.size(); ++i) rules[i].number = static_cast<int>(i) + 1;
  }
  RuleSet set() const { return {"test", rules, definitions, kNames}; }
};

struct EngineCase {
  const char* name;
  std::vector<Rule> rules;
  std::string input;
  std::string tokens;  // describe() of the expected tokens
  std::string output;
};

void PrintTo(const EngineCase& c, std::ostream* os) { testing_support::print_label(c.name, os); }

constexpr int A = 0, B = 1, C = 2;

std::vector<EngineCase> cases() {
  return {
      {"longest match wins, then the lower number",
       {{0, {A}, "ab", {echo()}},
        {0, {A}, "a", {echo()}},
        {0, {A}, "[a-c]+", {echo()}},
        {0, {A}, "abc", {echo()}}},
       "abc ab a abca",
       "3:abc 5:  1:ab 5:  2:a 5:  3:abca",
       "abc ab a abca"},
      {"a later rule's longer match beats an earlier shorter one",
       {{0, {A}, "<", {write("LT")}}, {0, {A}, "<[^>]+>", {write("TAG")}}},
       "<b>< x",
       "2:<b> 1:< 3:  3:x",
       "TAGLT x"},
      {"input ending inside a possible longer match takes the shorter ones",
       {{0, {A}, "&#[0-9]{1,5};", {write("REF")}}, {0, {A}, "&#", {write("AMP")}}},
       "&#1;&#12",
       "1:&#1; 2:&# 3:1 3:2",
       "REFAMP12"},
      {"trailing context cuts at the last end of the head",
       {{0, {A}, "ab*/b*c", {write("[")}}, {0, {A}, "x/y", {write("X")}}},
       "abbbcxyx",
       "1:abbb 3:c 2:x 3:y 3:x",
       "[cXyx"},
      {"a trailing-context rule competes with its whole length",
       {{0, {A}, "ab", {write("AB")}}, {0, {A}, "a/bc", {write("A")}}},
       "abcab",
       "2:a 3:b 3:c 1:ab",
       "AbcAB"},
      {"start conditions select the active rules; the stack nests",
       {{0, {A}, "\\(", {echo(), push_state(B)}},
        {0, {B}, "\\(", {echo(), push_state(C)}},
        {0, {B, C}, "\\)", {echo(), pop_state()}},
        {0, {B}, "x", {write("b")}},
        {0, {C}, "x", {write("c")}},
        {0, {A}, "x", {write("a")}}},
       "x(x(x)x)x",
       "6:x 1:( 4:x 2:( 5:x 3:) 4:x 3:) 6:x",
       "a(b(c)b)a"},
      {"begin_state leaves the stack alone",
       {{0, {A}, "!", {begin_state(B)}},
        {0, {B}, "!", {begin_state(A)}},
        {0, {B}, "x", {write("B")}}},
       "x!x!x",
       "4:x 1:! 3:x 2:! 4:x",
       "xBx"},
      {"give_back(0) with push_state scans the same text again",
       {{0, {A}, "<i[^>]*>", {give_back(0), push_state(B)}},
        {0, {B}, "<i", {echo(), push_state(C)}},
        {0, {C}, "[a-z]", {write("*")}},
        {0, {C}, ">", {give_back(0), pop_state()}},
        {0, {B}, ">", {echo(), pop_state()}}},
       "<iab>c",
       "1:<iab> 2:<i 3:a 3:b 4:> 5:> 6:c",
       "<i**>c"},
      {"give_back(n) returns the rest to the input",
       {{0, {A}, "abc", {give_back(1), write("1")}}},
       "abc",
       "1:abc 2:b 2:c",
       "1bc"},
      {"NUL bytes match as 0x01 and are echoed",
       {{0, {A}, "a.b", {echo()}}, {0, {A}, "[^x]y", {write("Y")}}},
       "a\x00"
       "b\x00y\x00"s,
       "1:a\\x00b 2:\\x00y 3:\\x00",
       "a\x00"
       "bY\x00"s},
      {"a state left on two or three bytes is jumped through, up to the first of them",
       {{0, {A}, "<m([^>c]|c[^h>])*ch[^>]*>", {write("M")}}, {0, {A}, "<[^>]*>", {write("T")}}},
       "<mxxcxch yy><mcc><m>",
       "1:<mxxcxch\x20yy> 2:<mcc> 2:<m>",
       "MTT"},
      {"after a give_back the text jumped through is scanned again",
       {{0, {A}, "<g[^>]*>", {give_back(2), write("G")}}, {0, {A}, "x+", {write("X")}}},
       "<gxxxx>x",
       "1:<gxxxx> 2:xxxx 3:> 2:x",
       "GX>X"},
      {"empty input writes nothing", {{0, {A}, "a", {echo()}}}, "", "", ""},
      {"newline only by the default rule after .",
       {{0, {A}, ".+", {write("L")}}},
       "ab\n\ncd",
       "1:ab 2:\\x0A 2:\\x0A 1:cd",
       "L\n\nL"},
      {"emit writes UTF-8",
       {{0, {A}, "a", {emit(0xE9)}},
        {0, {A}, "b", {emit(0x20AC)}},
        {0, {A}, "c", {emit(99999)}},
        {0, {A}, "d", {emit(0x200000)}},
        {0, {A}, "e", {emit(0)}}},
       "abcde",
       "1:a 2:b 3:c 4:d 5:e",
       "\xC3\xA9\xE2\x82\xAC\xF0\x98\x9A\x9F\x00"s},
  };
}

class Engine : public ::testing::TestWithParam<EngineCase> {};

TEST_P(Engine, SameTokensWhateverTheBlockSize) {
  const EngineCase& c = GetParam();
  TestRules rules(c.rules);
  CompiledRules compiled(rules.set());
  for (int block : {8192, 1, 2, 3, 7}) {
    ScanResult result = scan(compiled, c.input, block);
    EXPECT_EQ(describe(result.tokens), c.tokens) << c.name << ", blocks of " << block;
    EXPECT_EQ(result.output, c.output) << c.name << ", blocks of " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Engine, ::testing::ValuesIn(cases()));

// One scanner kept for input after input (as the fuzz targets keep theirs)
// gives what a new scanner gives each input: the same tokens, output and
// bytes examined, after runs that grew the buffer, left failed marks behind
// or ended deep in the stack.
TEST_P(Engine, ARunStartsAsANewScannersWould) {
  const EngineCase& c = GetParam();
  TestRules rules(c.rules);
  CompiledRules compiled(rules.set());
  HarnessScanner reused(compiled);
  const std::string inputs[] = {c.input,
                                std::string(20000, '(') + c.input + std::string(40000, '<'),
                                c.input + c.input, std::string(3000, '<') + c.input, c.input};
  for (int block : {8192, 7}) {
    for (const std::string& input : inputs) {
      const ScanResult& again = reused.scan(input, block);
      const ScanResult fresh = scan(compiled, input, block);
      EXPECT_EQ(describe(again.tokens), describe(fresh.tokens))
          << c.name << ", blocks of " << block;
      EXPECT_TRUE(again.output == fresh.output) << c.name << ", blocks of " << block;
      EXPECT_EQ(again.examined, fresh.examined) << c.name << ", blocks of " << block;
    }
  }
}

TEST(Engine, MatchesStraddlingBlocksAndLongerThanTheBuffer) {
  TestRules rules({{0, {A}, "<[^>]+>", {write("T")}}, {0, {A}, "&#[0-9]{1,5};", {write("R")}}});
  CompiledRules compiled(rules.set());
  // References and tags around every offset near the 8192-byte block end,
  // and one tag far longer than the initial 16384-byte buffer.
  std::string input;
  std::string expected;
  for (int pad = 8180; pad < 8200; ++pad) {
    input += std::string(pad % 7, 'x') + "&#12345;<abc>";
    expected += std::string(pad % 7, 'x') + "RT";
  }
  input += "<" + std::string(100000, 'a') + ">" + std::string(9000, 'y') + "&#1;";
  expected += "T" + std::string(9000, 'y') + "R";
  for (int block : {8192, 1000, 7}) EXPECT_EQ(scan(compiled, input, block).output, expected);
}

TEST(Engine, LongLookaheadWithoutMatchIsExact) {
  // Every '<' reads to the end of the input and falls back to one byte; the
  // memo of failed positions must not change a single token.
  TestRules rules({{0, {A}, "<[^>]+>", {write("T")}}, {0, {A}, "<a", {write("A")}}});
  CompiledRules compiled(rules.set());
  std::string input;
  for (int i = 0; i < 3000; ++i) input += i % 3 ? "<a" : "<";
  std::string expected;
  for (int i = 0; i < 3000; ++i) expected += i % 3 ? "A" : "<";
  EXPECT_EQ(scan(compiled, input, 8192).output, expected);
  EXPECT_EQ(scan(compiled, input + ">", 8192).output, "T");
}

TEST(Engine, JumpsThroughLongTextKeepTheMemoExact) {
  // A state left only on '>' or 'c' jumps over whole blocks: the winning
  // match of one long tag, and the failed look-ahead of every '<' that
  // never closes, must give the same tokens as byte-by-byte matching.
  TestRules rules({{0, {A}, "<[^>c]*c>", {write("C")}},
                   {0, {A}, "<a", {write("A")}},
                   {0, {A}, "<[^>]*>", {write("T")}}});
  CompiledRules compiled(rules.set());
  const std::string tag = "<" + std::string(100000, 'x') + "c>";
  std::string open;
  for (int i = 0; i < 3000; ++i) open += i % 3 ? "<a" : "<";
  std::string expected_open;
  for (int i = 0; i < 3000; ++i) expected_open += i % 3 ? "A" : "<";
  for (int block : {8192, 1000, 7}) {
    EXPECT_EQ(scan(compiled, tag + "x" + tag, block).output, "CxC") << "blocks of " << block;
    EXPECT_EQ(scan(compiled, open, block).output, expected_open) << "blocks of " << block;
    EXPECT_EQ(scan(compiled, open + "c>", block).output, "C") << "blocks of " << block;
  }
}

TEST(Engine, AttemptsOutOfStepStayLinear) {
  // Match attempts from neighbouring starts that pass the same positions in
  // different states, all reading to the end of a long line: in a dotted
  // name of single letters, from a letter and from a dot; before an open
  // tag, from a name before "@" and from the "<". Each would overwrite the
  // other's failed marks, and the line would be read again from every
  // start. The match loop must read each byte a bounded number of times,
  // however long the line, and the tokens stay those of the plain loop.
  // Where all but a few marks behind each attempt are sampled, a later
  // attempt that meets an earlier one reads on to the next sample, which
  // costs about one more read of each byte per line of attempts: within
  // six.
  struct Case {
    const char* name;
    std::vector<Rule> rules;
    std::string head, middle, tail;  // a line: head, middle repeated, tail
    std::string head_out, middle_out, tail_out;
  };
  const std::vector<Case> cases = {
      {"a dotted name of single letters",
       {{0, {A}, R"([a-z]+(\.[a-z]+)*\.[a-z]{2,3}[\x20.])", {echo()}},
        {0, {A}, R"([-.0-9a-z]+@[a-z]+)", {echo()}},
        {0, {A}, "[a-z]", {write("L")}}},
       "x.yz.",
       "a.",
       "1 ",
       "x.yz.",
       "L.",
       "1 "},
      {"a name before @ and a tag that never closes",
       {{0, {A}, R"([a-z]+@[a-z]{2,}<[^>]+>)", {echo()}},
        {0, {A}, R"(<[^>]+>x)", {write("T")}},
        {0, {A}, "[a-z]", {write("L")}}},
       ":x@",
       "a",
       "<",
       ":L@",
       "L",
       "<"},
  };
  for (const Case& c : cases) {
    TestRules rules(c.rules);
    CompiledRules compiled(rules.set());
    for (size_t repeats : {100, 1000}) {
      std::string line = c.head, line_out = c.head_out;
      for (size_t k = 0; k < repeats; ++k) {
        line += c.middle;
        line_out += c.middle_out;
      }
      line += c.tail;
      line_out += c.tail_out;
      std::string input, expected;
      while (input.size() < 200000) {
        input += line;
        expected += line_out;
      }
      const struct {
        size_t window, reads_per_byte;
      } runs[] = {{ScanBuffer::kMarksWindow, 4}, {16, 6}};
      for (const auto [window, reads_per_byte] : runs) {
        HarnessScanner scanner(compiled);
        scanner.set_marks_window(window);
        const ScanResult& result = scanner.scan(input);
        EXPECT_EQ(result.output, expected) << c.name << ", " << repeats << ", window " << window;
        EXPECT_LE(result.examined, reads_per_byte * input.size())
            << c.name << ", " << repeats << ", window " << window;
      }
    }
  }
}

TEST(Engine, AccelerationFindsTheFirstOfItsBytes) {
  // One, two or three bytes to look for, at every offset around the
  // sixteen-byte blocks of the search and in the tail after them.
  struct Case {
    const char* name;
    uint8_t bytes[kAccelBytes];
  };
  const Case cases[] = {{"one byte", {'>', '>', '>'}},
                        {"two bytes", {'>', 'c', '>'}},
                        {"three bytes", {'>', 'c', 'C'}},
                        {"a byte from 0x80 on", {0xFF, 0x80, 0xFF}}};
  for (const Case& c : cases) {
    for (size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 100}) {
      const std::vector<uint8_t> none(length, 'x');
      EXPECT_EQ(find_first_of(none.data(), none.data() + length, c.bytes), none.data() + length)
          << c.name << ", " << length << " bytes without one";
      for (size_t at = 0; at < length; ++at) {
        for (uint8_t wanted : c.bytes) {
          std::vector<uint8_t> text(length, 'x');
          text[at] = wanted;
          if (at + 1 < length) text[at + 1] = c.bytes[0];  // a later one must not win
          EXPECT_EQ(find_first_of(text.data(), text.data() + length, c.bytes), text.data() + at)
              << c.name << ", byte " << int{wanted} << " at " << at << " of " << length;
        }
      }
    }
  }
}

TEST(Engine, RangeSearchFindsTheFirstByteOutside) {
  // Ranges as the tables hold them: first bytes, then lengths less one,
  // unused ones repeating the first. A byte just outside each bound, at
  // every offset around the sixteen-byte blocks and in the tail.
  uint8_t letters[2 * kStayRanges] = {};
  const std::pair<uint8_t, uint8_t> bounds[] = {{'A', 'Z'}, {'a', 'z'}, {0xF0, 0xFF}};
  for (int k = 0; k < kStayRanges; ++k) {
    const auto [first, last] = bounds[k < 3 ? k : 0];
    letters[k] = first;
    letters[kStayRanges + k] = static_cast<uint8_t>(last - first);
  }
  for (size_t length : {0, 1, 4, 5, 15, 16, 17, 20, 21, 36, 100}) {
    std::vector<uint8_t> inside(length);
    for (size_t at = 0; at < length; ++at) inside[at] = "AZazq\xF0\xFF"[at % 7];
    EXPECT_EQ(find_first_outside(inside.data(), inside.data() + length, letters),
              inside.data() + length)
        << length << " bytes inside";
    for (size_t at = 0; at < length; ++at) {
      for (const uint8_t outside : std::vector<uint8_t>{'@', '[', '`', '{', 0xEF, 0x00}) {
        std::vector<uint8_t> text = inside;
        text[at] = outside;
        EXPECT_EQ(find_first_outside(text.data(), text.data() + length, letters), text.data() + at)
            << "byte " << int{outside} << " at " << at << " of " << length;
      }
    }
  }
}

TEST(Engine, LongRunsInRangesKeepTheMemoExact) {
  // A state that stays in itself on letters: an attempt through a long run
  // of them jumps to its end. The run ends in "@" and a letter (one match),
  // in "@" alone (no match: every letter is a token, the marks decide), or
  // at the end of the input; the dots after it keep the end of the run away
  // from the end of the input.
  TestRules rules({{0, {A}, "[a-z]+@[a-z]", {write("M")}}, {0, {A}, "[a-z]", {write("L")}}});
  CompiledRules compiled(rules.set());
  const std::string run(20000, 'q'), dots(40, '.');
  for (int block : {8192, 1000, 7}) {
    EXPECT_EQ(scan(compiled, run + "@b" + dots, block).output, "M" + dots) << "blocks of " << block;
    const ScanResult open = scan(compiled, run + "@" + dots, block);
    EXPECT_EQ(open.output, std::string(run.size(), 'L') + "@" + dots) << "blocks of " << block;
    EXPECT_LE(open.examined, 4 * run.size()) << "blocks of " << block;
    EXPECT_EQ(scan(compiled, "x" + run, block).output, "L" + std::string(run.size(), 'L'))
        << "blocks of " << block;
  }
}

TEST(EngineFatal, StackUnderflowIsFatal) {
  TestRules rules({{0, {A}, "x", {echo(), pop_state()}}});
  CompiledRules compiled(rules.set());
  EXPECT_EQ(fatal_message([&] { scan(compiled, "ax"); }), "start-condition stack underflow");
}

// A run that ends inside nested conditions leaves nothing on the stack
// for the next: there, a pop is the underflow as in a new scanner.
TEST(EngineFatal, ARunStartsWithAnEmptyStack) {
  TestRules rules(
      {{0, {A, B}, "\\(", {echo(), push_state(B)}}, {0, {A, B}, "\\)", {echo(), pop_state()}}});
  CompiledRules compiled(rules.set());
  HarnessScanner reused(compiled);
  EXPECT_EQ(reused.scan("((((").output, "((((");
  EXPECT_EQ(fatal_message([&] { reused.scan(")"); }), "start-condition stack underflow");
}

TEST(Engine, StackGrowsPastItsFirstAllocation) {
  TestRules rules(
      {{0, {A, B}, "\\(", {echo(), push_state(B)}}, {0, {B}, "\\)", {echo(), pop_state()}}});
  CompiledRules compiled(rules.set());
  std::string input = std::string(1000, '(') + std::string(1000, ')') + "x";
  EXPECT_EQ(scan(compiled, input).output, input);
}

}  // namespace
}  // namespace lex::testing
