// SPDX-License-Identifier: MIT
// Compiling a rule set.
//
// Every rule becomes an NFA path ending in an accept for its number; a rule
// r/s becomes the path r s, so that it competes with the length of r and s
// together, and also gets a path of r alone with its own entry, which the
// scanner runs over a winning match to find where r ends (the cut). The NFA
// is determinised with one entry per start condition (the rules active
// there) and one per trailing head, then minimised. A rule \<r that matches
// only at a word start is left out of its conditions' entries; each such
// condition gets one more entry, with all its rules, which the scanner
// takes where the byte before the match is no letter, so that no rule has
// to read that byte.
#include "core/compiler/compile.h"

#include "core/compiler/pattern.h"

namespace lex {
namespace {

[[noreturn]] void fail_rule(const Rule& rule, const std::string& what) {
  throw CompileError("rule " + std::to_string(rule.number) + " (" + rule.pattern + "): " + what);
}

void check_numbering(const RuleSet& rules) {
  if (rules.rules.empty()) throw CompileError(std::string(rules.name) + ": no rules");
  for (size_t i = 0; i < rules.rules.size(); ++i) {
    const Rule& rule = rules.rules[i];
    if (rule.number != static_cast<int>(i) + 1)
      throw CompileError(std::string(rules.name) + ": rule " + std::to_string(rule.number) +
                         " stands where rule " + std::to_string(i + 1) + " belongs");
    if (rule.pattern == nullptr) fail_rule(rule, "no pattern");
    if (rule.conditions.mask == 0) fail_rule(rule, "active in no start condition");
    // Giving the whole match back without a change of start condition would
    // match the same text forever.
    bool gives_all_back = false, changes_condition = false;
    for (const Step& step : rule.action.steps) {
      gives_all_back |= step.op == Op::kGiveBack && step.arg == 0;
      changes_condition |=
          step.op == Op::kPushState || step.op == Op::kPopState || step.op == Op::kBeginState;
    }
    if (gives_all_back && !changes_condition)
      fail_rule(rule, "give_back(0) without a change of start condition never ends");
  }
  const Rule& last = rules.rules.back();
  if (std::string(last.pattern) != kAnyByte || last.conditions.mask != kEveryCondition.mask ||
      last.action.steps[0].op != Op::kEcho || last.action.steps[1].op != Op::kEnd)
    fail_rule(last, "the last rule must be the default rule (any byte, every condition, echo)");
  if (rules.condition_names.empty() || rules.condition_names.size() > 32)
    throw CompileError(std::string(rules.name) + ": between 1 and 32 start conditions");
}

}  // namespace

CompiledRuleSet compile_rule_set(const RuleSet& rules) {
  check_numbering(rules);
  CompiledRuleSet result;
  result.condition_count = static_cast<int>(rules.condition_names.size());
  result.rule_count = static_cast<int>(rules.rules.size());
  result.trail_entry.assign(result.rule_count + 1, -1);
  result.echo_only.assign(result.rule_count + 1, false);
  result.emits.assign(result.rule_count + 1, 0);
  result.word_start.assign(result.rule_count + 1, false);
  if (rules.typical_text != nullptr) result.typical_text = rules.typical_text;

  Nfa nfa;
  std::vector<std::vector<int>> starts(result.condition_count);
  std::vector<std::vector<int>> trail_starts;
  std::vector<std::vector<int>> word_starts(result.condition_count);
  for (const Rule& rule : rules.rules) {
    Pattern pattern;
    try {
      pattern = parse_pattern(rule.pattern, rules.definitions);
    } catch (const PatternError& error) {
      fail_rule(rule, "position " + std::to_string(error.position()) + ": " + error.what());
    }
    const auto& steps = rule.action.steps;
    result.echo_only[rule.number] = steps[0].op == Op::kEcho && steps[1].op == Op::kEnd;
    if (steps[0].op == Op::kEmit && steps[1].op == Op::kEnd)
      result.emits[rule.number] = steps[0].arg;
    if (pattern.word_start && matches_empty(*pattern.head))
      fail_rule(rule, "a word start '\\<' needs a pattern that does not match the empty text");
    result.word_start[rule.number] = pattern.word_start;
    int start = nfa.add_rule(*pattern.head, pattern.trail.get(), rule.number);
    for (int c = 0; c < result.condition_count; ++c)
      if (rule.conditions.has(c)) (pattern.word_start ? word_starts : starts)[c].push_back(start);
    if (pattern.trail) {
      // A head that matches the empty text could cut a match to nothing and
      // scan the same text forever.
      if (matches_empty(*pattern.head))
        fail_rule(rule, "the text before '/' must not match the empty text");
      result.trail_entry[rule.number] =
          result.condition_count + static_cast<int>(trail_starts.size());
      trail_starts.push_back({nfa.add_rule(*pattern.head, nullptr, rule.number)});
    }
  }
  for (auto& start : trail_starts) starts.push_back(std::move(start));
  result.word_entry.resize(result.condition_count);
  for (int c = 0; c < result.condition_count; ++c) {
    result.word_entry[c] = c;
    if (word_starts[c].empty()) continue;
    result.word_entry[c] = static_cast<int>(starts.size());
    std::vector<int> all = starts[c];
    all.insert(all.end(), word_starts[c].begin(), word_starts[c].end());
    starts.push_back(std::move(all));
  }
  result.dfa = minimize(determinize(nfa, starts));
  return result;
}

}  // namespace lex
