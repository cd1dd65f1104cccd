// SPDX-License-Identifier: MIT
// A deterministic automaton over byte classes, as the build-time compiler
// produces it, and the steps that produce it.
//
//   byte_classes   split 0-255 into classes that no pattern tells apart
//   determinize    subset construction from the NFA, one entry per start
//   minimize       merge states that no input tells apart
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/compiler/nfa.h"

namespace lex {

struct ByteClasses {
  int count = 0;
  std::array<uint8_t, 256> of{};  // class of each byte
};

struct Dfa {
  ByteClasses classes;
  std::vector<std::vector<int>> next;  // next[state][class]; state 0 is the dead state
  std::vector<int> accept;             // rule accepted in each state, 0 for none
  std::vector<int> entries;            // entry state of each start
};

// Bytes fall in one class when every byte set of the NFA holds both or
// neither of them.
ByteClasses byte_classes(const Nfa& nfa);

// Subset construction. `starts[i]` lists the NFA states from which entry i
// begins (the rules active in one start condition). A DFA state accepts the
// lowest rule number among the accepting NFA states it holds.
Dfa determinize(const Nfa& nfa, const std::vector<std::vector<int>>& starts);

// Moore's partition refinement, starting from the partition by accepted rule
// (not just accepting or not), so that merged states accept the same rule.
// The dead state stays state 0; entries are renumbered.
Dfa minimize(const Dfa& dfa);

}  // namespace lex
