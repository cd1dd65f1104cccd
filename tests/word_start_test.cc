// SPDX-License-Identifier: MIT
// Rules that match only where a word starts (\<): the entry the scanner
// takes by the byte before a match, at the start of the input, after a tag,
// a reference, a digit, an ASCII or a multi-byte letter, across reads of
// every size and where the buffer has moved its text to the front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/case_label.h"
#include "tests/engine_harness.h"

namespace lex::testing {
namespace {

const char* const kNames[] = {"TEXT"};

// A word rule and a word beginning with trailing context among rules that
// read tags, references, letters and digits one by one.
std::vector<Rule> word_rules() {
  std::vector<Rule> rules = {
      {1, {0}, "<[^>]*>", {echo()}},   {2, {0}, "&nbsp;", {echo()}},
      {3, {0}, "\\<ab", {write("W")}}, {4, {0}, "\\<kon/j", {write("K")}},
      {5, {0}, "[a-z]", {echo()}},     {6, {0}, "ž", {echo()}},
      {7, {0}, "[0-9]", {echo()}},     {8, kEveryCondition, kAnyByte, {echo()}},
  };
  return rules;
}

struct WordCase {
  std::string input;
  std::string output;
};

void PrintTo(const WordCase& c, std::ostream* os) { testing_support::print_label(c.input, os); }

class WordStart : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordStart, MatchesOnlyWhereTheByteBeforeIsNoLetter) {
  const std::vector<Rule> rules = word_rules();
  const CompiledRules compiled(RuleSet{"words", rules, {}, kNames});
  for (int block : {1, 2, 3, 8192}) {
    EXPECT_EQ(scan(compiled, GetParam().input, block).output, GetParam().output) << block;
    // Without the tokens recorded, the fast paths run too.
    EXPECT_EQ(scan(compiled, GetParam().input, block, 0, nullptr, false).output, GetParam().output)
        << block;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordStart,
    ::testing::Values(WordCase{"ab", "W"},                 // start of the input
                      WordCase{"ab ab", "W W"},            // after a blank
                      WordCase{"<i>ab</i>", "<i>W</i>"},   // after a tag
                      WordCase{"&nbsp;ab", "&nbsp;W"},     // after a reference
                      WordCase{"1ab 2konj", "1W 2Kj"},     // after a digit
                      WordCase{"cab xkonj", "cab xkonj"},  // after an ASCII letter
                      WordCase{"žab žkonj", "žab žkonj"},  // after a multi-byte letter
                      WordCase{"\xC3\xA9"
                               "ab",
                               "\xC3\xA9"
                               "ab"},                           // after any such byte
                      WordCase{"abab konkonj", "Wab konkonj"},  // inside the word it began
                      WordCase{"kon konj", "kon Kj"},           // trailing context cut
                      WordCase{"ZAB Zab", "ZAB Zab"}));         // capitals are letters too

// A word start on every side of a read and of the buffer's moves: the byte
// before the match may be the last of an earlier block.
TEST(WordStart, TheByteBeforeSurvivesReadsAndMoves) {
  const std::vector<Rule> rules = word_rules();
  const CompiledRules compiled(RuleSet{"words", rules, {}, kNames});
  for (size_t pad = 8180; pad <= 8196; ++pad) {
    for (const char* before : {" ", "c", "ž"}) {
      const std::string input = std::string(pad, 'x') + before + "ab konj";
      const std::string expected =
          std::string(pad, 'x') + before + (std::string(before) == " " ? "W Kj" : "ab Kj");
      for (bool tokens : {true, false})
        EXPECT_EQ(scan(compiled, input, 8192, 0, nullptr, tokens).output, expected)
            << pad << " " << before;
    }
  }
  // A long tag makes the buffer move its text to the front many times.
  const std::string tag = "<" + std::string(40000, 'q') + ">";
  EXPECT_EQ(scan(compiled, tag + "ab" + tag + "xab", 3).output, tag + "W" + tag + "xab");
}

}  // namespace
}  // namespace lex::testing
