// SPDX-License-Identifier: MIT
// Thompson NFA built from pattern syntax trees.
//
// Each state either consumes one byte of a set and moves to `out`, or moves
// without input to `out` and `out2`, or accepts for a rule. Fragments are
// built bottom-up as in Thompson's construction: a fragment is a start state
// and a list of dangling exits that the next fragment patches to its start.
// Counted repetition r{m,n} is expanded into m copies of r followed by n - m
// optional copies (r{m,} into m copies and a star).
#pragma once

#include <vector>

#include "core/compiler/pattern.h"

namespace lex {

struct NfaState {
  enum class Kind { kBytes, kSplit, kAccept };
  Kind kind = Kind::kSplit;
  int set = -1;   // kBytes: index into Nfa::sets
  int out = -1;   // next state (kBytes, kSplit)
  int out2 = -1;  // second next state (kSplit), -1 when none
  int rule = 0;   // kAccept: the rule number
};

struct Nfa {
  std::vector<NfaState> states;
  std::vector<ByteSet> sets;  // distinct byte sets, shared by states

  // Adds a path start -> pattern -> accept(rule) and returns its start state.
  int add_rule(const Node& pattern, const Node* trail, int rule);
};

}  // namespace lex
