// SPDX-License-Identifier: MIT
// The covering relation against its definition: m covers s when no input
// takes s to an accept without taking m to one on the way. A walk over the
// pairs of states that one input reaches from s and from m, cut where m
// accepts, finds an accept of s exactly when m does not cover s.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "converter/rules.h"
#include "core/compiler/compile.h"
#include "core/compiler/covering.h"
#include "core/compiler/table_emitter.h"
#include "core/runtime/tables.h"
#include "transliterator/rule_set.h"

namespace lex {
namespace {

bool covers_by_walk(const Dfa& dfa, int m, int s) {
  std::set<std::pair<int, int>> seen{{s, m}};
  std::vector<std::pair<int, int>> work{{s, m}};
  while (!work.empty()) {
    const auto [from_s, from_m] = work.back();
    work.pop_back();
    if (dfa.accept[from_m] != 0) continue;  // m accepted first: this input is covered
    if (dfa.accept[from_s] != 0) return false;
    if (from_s == 0) continue;  // s is dead: no accept on this input
    for (int c = 0; c < dfa.classes.count; ++c) {
      const std::pair<int, int> next{dfa.next[from_s][c], dfa.next[from_m][c]};
      if (seen.insert(next).second) work.push_back(next);
    }
  }
  return true;
}

// Compares the relation with the walk on `pairs` (m, s), or on every pair of
// a non-accepting m and another state s when `pairs` is empty.
void expect_relation_exact(const Dfa& dfa, std::vector<std::pair<int, int>> pairs = {}) {
  const CoveringRelation relation = covering_relation(dfa);
  const int n = static_cast<int>(dfa.next.size());
  if (pairs.empty()) {
    for (int m = 1; m < n; ++m)
      for (int s = 1; s < n; ++s) pairs.emplace_back(m, s);
  }
  int covered = 0;
  for (const auto& [m, s] : pairs) {
    if (m == s || dfa.accept[m] != 0) continue;
    const bool expected = covers_by_walk(dfa, m, s);
    EXPECT_EQ(relation.covers(m, s), expected) << "state " << m << " over state " << s;
    covered += expected;
  }
  EXPECT_GT(covered, 0) << "no pair to tell a relation that covers nothing";
}

CompiledRuleSet compiled_from(std::vector<Rule> rules) {
  static const char* const kNames[] = {"A"};
  rules.push_back({0, kEveryCondition, kAnyByte, {echo()}});
  for (size_t i = 0; i < rules.size(); ++i) rules[i].number = static_cast<int>(i) + 1;
  return compile_rule_set(RuleSet{"test", rules, {}, kNames});
}

TEST(Covering, SmallRuleSetsAgreeWithTheWalk) {
  const std::vector<std::vector<Rule>> sets = {
      {{0, {0}, R"([a-z]+(\.[a-z]+)*\.[a-z]{2,3}[\x20.])", {echo()}},
       {0, {0}, R"([-.0-9a-z]+@[a-z]+)", {echo()}},
       {0, {0}, "[a-z]", {write("L")}}},
      {{0, {0}, R"([a-z]+@[a-z]{2,}<[^>]+>)", {echo()}},
       {0, {0}, R"(<[^>]+>x)", {write("T")}},
       {0, {0}, "[a-z]", {write("L")}}},
      {{0, {0}, "ab*/b*c", {echo()}}, {0, {0}, "a[bc]*d", {echo()}}, {0, {0}, "b", {echo()}}},
  };
  for (const auto& rules : sets) expect_relation_exact(compiled_from(rules).dfa);
}

// The programs' own automata, on a fixed sample of their pairs: a third
// from the pairs the relation holds, the rest drawn at random.
void expect_sample_exact(const Dfa& dfa) {
  const CoveringRelation relation = covering_relation(dfa);
  const int n = static_cast<int>(dfa.next.size());
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> state(1, n - 1);
  std::vector<std::pair<int, int>> pairs;
  std::vector<std::pair<int, int>> held;
  for (int m = 1; m < n; ++m)
    for (int s = 1; s < n; ++s)
      if (relation.covers(m, s)) held.emplace_back(m, s);
  std::shuffle(held.begin(), held.end(), random);
  if (held.size() > 200) held.resize(200);
  pairs = held;
  while (pairs.size() < 600) pairs.emplace_back(state(random), state(random));
  expect_relation_exact(dfa, pairs);
}

TEST(Covering, ProgramAutomataAgreeWithTheWalk) {
  expect_sample_exact(compile_rule_set(kirilex::kRuleSet).dfa);
  expect_sample_exact(compile_rule_set(recodex::kRuleSet).dfa);
}

// The emitted rows hold the relation, and every mark of a state fails the
// dead state: the match loop's test against the mark is also its only test
// for the dead state.
void expect_rows_hold_relation(const RuleSet& rules) {
  const CompiledRuleSet compiled = compile_rule_set(rules);
  const CoveringRelation relation = covering_relation(compiled.dfa);
  const TableData data = build_table_data(compiled);
  const uint32_t n = static_cast<uint32_t>(compiled.dfa.next.size());
  EXPECT_FALSE(mark_covers(data.cover_row.data(), data.covered.data(), 0, 0))
      << "the mark of no state fails nothing";
  for (uint32_t m = 1; m < n; ++m) {
    ASSERT_TRUE(mark_covers(data.cover_row.data(), data.covered.data(), m, 0)) << "state " << m;
    for (uint32_t s = 1; s < n; ++s)
      ASSERT_EQ(mark_covers(data.cover_row.data(), data.covered.data(), m, s),
                relation.covers(m, s))
          << "state " << m << " over state " << s;
  }
}

TEST(Covering, EmittedRowsHoldTheRelationAndTheDeadState) {
  expect_rows_hold_relation(kirilex::kRuleSet);
  expect_rows_hold_relation(recodex::kRuleSet);
}

}  // namespace
}  // namespace lex
