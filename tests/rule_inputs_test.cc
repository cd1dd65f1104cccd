// SPDX-License-Identifier: MIT
// The input generator itself: every piece it calls a whole match of a rule
// is one, as the reference matcher reads the rule's pattern, for both
// programs' rule sets and for patterns that use each form of the notation.
#include "tests/rule_inputs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "converter/rules.h"
#include "tests/reference_matcher.h"
#include "transliterator/rule_set.h"

namespace lex::testing {
namespace {

// A pattern that matches exactly `text`, byte by byte.
std::string literal(const std::string& text) {
  std::string pattern;
  for (unsigned char c : text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    pattern += hex;
  }
  return pattern;
}

// True when `rule` matches the whole of `text` (head and trailing context
// together): against a rule that matches exactly `text`, a lower-numbered
// rule wins only with a match as long.
bool matches_whole(const RuleSet& rules, const Rule& rule, const std::string& text) {
  static const char* const kNames[] = {"C0"};
  const std::string exact = literal(text);
  const Rule set[] = {{1, {0}, rule.pattern, {echo()}},
                      {2, {0}, exact.c_str(), {echo()}},
                      {3, kEveryCondition, kAnyByte, {echo()}}};
  const ReferenceMatcher reference(RuleSet{"one rule", set, rules.definitions, kNames});
  size_t work = 0;
  return reference.choose(text, 0, 0, work).rule == 1;
}

void expect_matches_whole(const RuleSet& rules, uint32_t seed) {
  std::mt19937 rng(seed);
  const RulePieces pieces(rules, rng);
  for (const Rule& rule : rules.rules) {
    size_t count = 0;
    for (const RulePiece& piece : pieces.matches) {
      if (piece.rule != rule.number) continue;
      ++count;
      EXPECT_TRUE(matches_whole(rules, rule, piece.text))
          << "rule " << rule.number << " " << rule.pattern << ": \"" << piece.text << "\"";
    }
    EXPECT_GT(count, 0u) << "no match drawn for rule " << rule.number << " " << rule.pattern;
  }
}

TEST(RuleInputs, MatchesOfTheProgramRulesAreWholeMatches) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    expect_matches_whole(recodex::kRuleSet, seed);
    expect_matches_whole(kirilex::kRuleSet, seed);
  }
}

// Counted and nested repetition, empty branches, NUL's set, negated and
// wide sets, letters and trailing context, with named sub-patterns.
TEST(RuleInputs, MatchesOfEachNotationAreWholeMatches) {
  static const Definition kDefinitions[] = {{"W", "[a-z]{2,4}"}, {"S", "({W}|\\x01)+"}};
  static const char* const kNames[] = {"C0"};
  const std::vector<Rule> rules = {
      {1, {0}, "a{3}b{0,2}c{2,}", {echo()}},
      {2, {0}, "((ab)*c|d?)+e", {echo()}},
      {3, {0}, "[^\\x01>]*>|\\x01[\\x00-\\x20]", {echo()}},
      {4, {0}, "<[^>]+ž[^<]*>", {echo()}},
      {5, {0}, "x(|y|yz)/[0-9]{1,3}z?", {echo()}},
      {6, {0}, "{S}-{W}/(\\.|\\n)", {echo()}},
      {7, {0}, "[\\x80-\\xFF]{2}.\\xC2\\xBA", {echo()}},
      {8, kEveryCondition, kAnyByte, {echo()}},
  };
  const RuleSet set{"notation", rules, kDefinitions, kNames};
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    expect_matches_whole(set, seed);
  }
}

}  // namespace
}  // namespace lex::testing
