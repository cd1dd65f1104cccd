// SPDX-License-Identifier: MIT
// Minimisation by Moore's partition refinement.
//
// Start: states are grouped by the rule they accept (0 for none), so two
// states can merge only when they end a match for the same rule. Round:
// each state's signature is its group and the groups of its successors on
// every class; states with equal signatures form the next groups. Rounds
// stop when the number of groups no longer grows. The dead state's group
// becomes state 0 of the result (every state equivalent to it is dead too).
#include <map>

#include "core/compiler/dfa.h"

namespace lex {

Dfa minimize(const Dfa& dfa) {
  const size_t n = dfa.next.size();
  std::vector<int> group(n);
  {
    std::map<int, int> by_rule;
    by_rule[0] = 0;  // the dead state's rule, so its group is 0
    for (size_t s = 0; s < n; ++s)
      group[s] = by_rule.try_emplace(dfa.accept[s], static_cast<int>(by_rule.size())).first->second;
  }
  size_t groups = 0;
  for (int g : group) groups = std::max(groups, static_cast<size_t>(g) + 1);
  for (;;) {
    std::map<std::vector<int>, int> seen;
    // The dead state first, so that its group keeps number 0.
    std::vector<int> next_group(n);
    for (size_t k = 0; k < n; ++k) {
      std::vector<int> signature{group[k]};
      for (int target : dfa.next[k]) signature.push_back(group[target]);
      next_group[k] = seen.try_emplace(signature, static_cast<int>(seen.size())).first->second;
    }
    group.swap(next_group);
    if (seen.size() == groups) break;
    groups = seen.size();
  }
  Dfa result;
  result.classes = dfa.classes;
  result.next.assign(groups, std::vector<int>(dfa.classes.count, 0));
  result.accept.assign(groups, 0);
  for (size_t s = 0; s < n; ++s) {
    int g = group[s];
    result.accept[g] = dfa.accept[s];
    for (int cls = 0; cls < dfa.classes.count; ++cls) result.next[g][cls] = group[dfa.next[s][cls]];
  }
  for (int entry : dfa.entries) result.entries.push_back(group[entry]);
  return result;
}

}  // namespace lex
