// SPDX-License-Identifier: MIT
// The pattern notation: what each form matches (through the compiler and the
// engine), and the build-time errors of malformed patterns.
#include <gtest/gtest.h>

#include "core/compiler/compile.h"
#include "core/compiler/pattern.h"
#include "tests/case_label.h"
#include "tests/engine_harness.h"

namespace lex::testing {
namespace {

// Length of the match of `pattern` at the start of `input`, or 0 when the
// default rule takes the first byte instead.
size_t match_length(const char* pattern, const std::string& input,
                    std::span<const Definition> definitions = {}) {
  // The single start condition has index 0. Rule 1 is active in it through {0}, and every scan
  // here runs under it alone.
  static const char* const kNames[] = {"INITIAL"};
  // Rule 2 takes any one byte that rule 1 cannot start on, so the rule number of the first token
  // tells whether the pattern matched. With "abc" on "abd", rule 2 takes "a" and the result is 0.
  const Rule rules[] = {{1, {0}, pattern, {echo()}}, {2, kEveryCondition, kAnyByte, {echo()}}};
  CompiledRules compiled(RuleSet{"test", rules, definitions, kNames});
  ScanResult result = scan(compiled, input);
  // Because 0 means no match, this helper cannot show a match of no bytes.
  if (result.tokens.empty() || result.tokens[0].rule != 1) return 0;
  return result.tokens[0].text.size();
}

// The input is a std::string so that it can hold NUL bytes; the pattern is a C string and has to
// write special bytes as escapes.
struct NotationCase {
  const char* pattern;
  std::string input;
  size_t length;  // of the match at the start; 0 = no match
};

// GoogleTest finds this overload by the type's namespace and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const NotationCase& c, std::ostream* os) {
  testing_support::print_label(std::string(c.pattern) + " on " + c.input, os);
}

class Notation : public ::testing::TestWithParam<NotationCase> {};

TEST_P(Notation, MatchesTheStatedText) {
  const NotationCase& c = GetParam();
  EXPECT_EQ(match_length(c.pattern, c.input), c.length) << c.pattern << " on " << c.input;
}

using namespace std::string_literals;

// Lengths count bytes, not letters: ž is two bytes, so "ž+" takes 4 from "žžx", and "?" in "Dž?"
// covers the whole letter, giving 1 + 2 = 3. Two lone lead bytes C5 C5 match nothing. A negated
// class takes a newline, "." does not. In "&#[0-9]{1,5};" the count takes at most 12345 from
// "&#123456;", finds 6 where ";" must stand, and fails.
INSTANTIATE_TEST_SUITE_P(
    Forms, Notation,
    ::testing::Values(NotationCase{"abc", "abcd", 3}, NotationCase{"abc", "abd", 0},
                      NotationCase{"[Mm]eta", "Meta", 4}, NotationCase{"[Mm]eta", "META", 0},
                      NotationCase{"[a-c]+", "abcabd", 5}, NotationCase{"[-a]+", "-a-b", 3},
                      NotationCase{"[a-]+", "a--", 3}, NotationCase{"[^>]+", "ab\ncd>", 5},
                      NotationCase{"[^>]", "\x00"s, 1}, NotationCase{".", "\n", 0},
                      NotationCase{".+",
                                   "a\x00"
                                   "b\n"s,
                                   3},
                      NotationCase{"\\x41\\x20", "A B", 2},
                      NotationCase{"[\\t\\n\\x20]+", "\t\n x", 3},
                      NotationCase{"\\r\\n", "\r\n", 2},
                      NotationCase{"\\.\\/\\\\\\[\\]\\(\\)\\*\\+\\?\\{\\}\\\"\\-\\^\\|",
                                   ".\\/\\[]()*+?{}\"-^|", 0},
                      NotationCase{"\\.\\/\\\\\\[\\]\\(\\)\\*\\+\\?\\{\\}\\\"\\-\\^\\|",
                                   "./\\[]()*+?{}\"-^|", 16},
                      NotationCase{"a{2,3}", "aaaa", 3}, NotationCase{"a{2,3}", "a", 0},
                      NotationCase{"a{2,}", "aaaaa", 5}, NotationCase{"a{2}", "aaa", 2},
                      NotationCase{"ab|cd", "cd", 2}, NotationCase{"a(b|c)*d", "abcbd", 5},
                      NotationCase{"ab?c", "ac", 2}, NotationCase{"ž+", "žžx", 4},
                      NotationCase{"ž+", "\xC5\xC5", 0}, NotationCase{"Dž?", "Dž", 3},
                      NotationCase{"\"", "\"", 1}, NotationCase{"&#[0-9]{1,5};", "&#123456;", 0},
                      NotationCase{"&#[0-9]{1,5};", "&#12345;", 8},
                      // NUL matches exactly as 0x01 would.
                      NotationCase{"\\x01", "\x00"s, 1}, NotationCase{"[^\\x01]", "\x00"s, 0}));

TEST(Notation, NamedSubPatternStandsInParentheses) {
  const Definition defs[] = {{"AB", "a|b"}, {"ABS", "{AB}+c"}};
  EXPECT_EQ(match_length("x{AB}y", "xby", defs), 3u);   // x(a|b)y, not xa|by
  EXPECT_EQ(match_length("{ABS}", "abbac", defs), 5u);  // a later name uses an earlier one
  // Braces around a name insert its group and braces around digits repeat it, so this is
  // (a|b)(a|b).
  EXPECT_EQ(match_length("{AB}{2}", "ba", defs), 2u);
}

TEST(Notation, TrailingContextIsNotConsumed) {
  static const char* const kNames[] = {"INITIAL"};
  // Rule 1 needs "abc" but takes only "ab", so the scan goes on at "c" with rule 2. The last "ab"
  // has no "c" after it, and rule 2 takes it byte by byte.
  const Rule rules[] = {{1, {0}, "ab/c", {echo()}}, {2, kEveryCondition, kAnyByte, {echo()}}};
  CompiledRules compiled(RuleSet{"test", rules, {}, kNames});
  EXPECT_EQ(describe(scan(compiled, "abcab").tokens), "1:ab 2:c 2:a 2:b");
}

struct ErrorCase {
  const char* pattern;
  // Zero-based byte offset in the pattern; it equals the length when the error shows only at the
  // end, as 3 for "(ab".
  size_t position;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { testing_support::print_label(c.pattern, os); }

class MalformedPattern : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MalformedPattern, IsRejectedWithItsPosition) {
  // BAD is broken on purpose. Its error is expected at the brace that refers to it, offset 1 of
  // "x{BAD}", not at an offset inside the definition.
  const Definition defs[] = {{"GOOD", "a"}, {"BAD", "(a"}};
  try {
    parse_pattern(GetParam().pattern, defs);
    FAIL() << "accepted " << GetParam().pattern;
  } catch (const PatternError& error) {
    EXPECT_EQ(error.position(), GetParam().position) << GetParam().pattern << ": " << error.what();
  }
}

// The offset depends on when the error is known. "a{3,1}" is wrong only once both bounds are read,
// so it reports 6, just past the brace, and "[z-a]" reports 4, just past the range. "a{999}" stops
// at 5, on the closing brace, and "a/b/c" at 3, on the second slash.
INSTANTIATE_TEST_SUITE_P(
    Errors, MalformedPattern,
    ::testing::Values(ErrorCase{"(ab", 3}, ErrorCase{"ab)", 2}, ErrorCase{"[ab", 3},
                      ErrorCase{"[]", 1}, ErrorCase{"a{3,1}", 6}, ErrorCase{"*a", 0},
                      ErrorCase{"a|+", 2}, ErrorCase{"x{NOPE}", 1}, ErrorCase{"x{BAD}", 1},
                      ErrorCase{"\\q", 1}, ErrorCase{"\\x4", 2}, ErrorCase{"a/b/c", 3},
                      ErrorCase{"(a/b)", 2}, ErrorCase{"[z-a]", 4}, ErrorCase{"[ž]", 1},
                      ErrorCase{"\xC5", 0}, ErrorCase{"a{999}", 5}, ErrorCase{"", 0},
                      // A word start stands only at the very start.
                      ErrorCase{"a\\<b", 1}, ErrorCase{"(\\<a)", 1}, ErrorCase{"a/\\<b", 2},
                      ErrorCase{"[\\<]", 1}));

TEST(RuleSetCheck, RejectsWhatCouldNeverWork) {
  static const char* const kNames[] = {"INITIAL"};
  auto compile = [](std::vector<Rule> rules) {
    compile_rule_set(RuleSet{"test", rules, {}, kNames});
  };
  const Rule last{0, kEveryCondition, kAnyByte, {echo()}};
  // Appends the default rule and numbers the rules from 1 in order, overwriting the zeros in the
  // literals. Each rule set built this way is sound but for the one fault under test.
  auto numbered = [&](std::vector<Rule> rules) {
    rules.push_back(last);
    for (size_t i = 0; i < rules.size(); ++i) rules[i].number = static_cast<int>(i) + 1;
    return rules;
  };
  EXPECT_THROW(compile(numbered({{0, {0}, "(ab", {echo()}}})), CompileError);
  EXPECT_THROW(compile(numbered({{0, {0}, "a", {give_back(0)}}})), CompileError);
  // "a*" may be empty and the context is not consumed, so before a "b" this rule could match
  // without moving on.
  EXPECT_THROW(compile(numbered({{0, {0}, "a*/b", {echo()}}})), CompileError);
  // A word start takes no byte itself, so with "a*" empty this too could match nothing.
  EXPECT_THROW(compile(numbered({{0, {0}, "\\<a*", {echo()}}})), CompileError);
  EXPECT_THROW(compile({{1, {0}, "a", {echo()}}}), CompileError);  // no default rule
  // A default rule is present here; the numbers running 2, 1 are what is refused.
  EXPECT_THROW(compile({{2, {0}, "a", {echo()}}, {1, kEveryCondition, kAnyByte, {echo()}}}),
               CompileError);
  try {
    // The bad pattern comes second, so it is numbered 2, and its bounds are known to be reversed
    // at offset 6, after the closing brace of "b{2,1}".
    compile(numbered({{0, {0}, "a", {echo()}}, {0, {0}, "b{2,1}", {echo()}}}));
  } catch (const CompileError& error) {
    EXPECT_NE(std::string(error.what()).find("rule 2"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("position 6"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace lex::testing
