// SPDX-License-Identifier: MIT
// The build-time compiler: from a RuleSet to one minimal automaton with an
// entry per start condition and per trailing-context head.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "core/compiler/dfa.h"
#include "core/rule.h"

namespace lex {

// A rule set that cannot be compiled; the message names the rule and the
// position in its pattern.
class CompileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CompiledRuleSet {
  // entries: one per start condition, then one per trailing rule, then one
  // per condition that has rules which match only where a word starts.
  Dfa dfa;
  int condition_count = 0;
  int rule_count = 0;            // the default rule is the last
  std::vector<int> trail_entry;  // by rule number: index into dfa.entries, or -1
  // By condition: the index into dfa.entries of the entry where a word
  // starts (all the condition's rules); the condition's own entry where
  // none of its rules needs a word start.
  std::vector<int> word_entry;
  std::vector<bool> word_start;  // by rule number: the pattern begins with \<
  std::vector<bool> echo_only;   // by rule number: the action is just echo
  std::string typical_text;      // the rule set's typical text
  std::vector<uint32_t>
      emits;  // by rule number: the code point when the action is one emit, else 0
};

// Checks the rule set (numbering, default rule last) and compiles it.
CompiledRuleSet compile_rule_set(const RuleSet& rules);

}  // namespace lex
