// SPDX-License-Identifier: MIT
// The covering relation between states, for the memo of failed positions.
//
// The memo holds one state per position: a mark (m, p) says that from state
// m at position p the input leads to no accepting state. Two match attempts
// that pass a position in different states overwrite each other's marks,
// and an input that makes them alternate (a long dotted name that two
// attempts, from a letter and from a dot, both read to its end) is scanned
// in quadratic time.
//
// State m covers state s when every input that takes s to an accepting
// state has a prefix (maybe all of it) that takes m to one. Then a mark
// (m, p) also fails s at p: an accept of s would put an accept of m on the
// same input, which the mark rules out. The scanner stops an attempt at a
// mark that covers its state as it stops at a mark of its own state, and
// the attempt that read to the end for the larger state is not repeated for
// the smaller one. In the example, the attempt from the dot runs one rule
// fewer than the one from the letter: its states are covered.
//
// Computed as its complement, "s escapes m", the least relation with
//  - s accepting and m not (the empty input);
//  - s live and m dead (the dead state accepts nothing);
//  - s --c--> s', m --c--> m', s' escapes m', and m not accepting.
// An accepting m covers everything (the empty prefix), so pairs with an
// accepting m never escape. The rules are run backwards from the first
// two kinds of pairs: each escaping pair makes the pairs of its
// predecessors on the same class escape. Every pair enters the work list
// at most once, and the work is at most classes x states^2 steps.
#include "core/compiler/covering.h"

#include <utility>

namespace lex {

CoveringRelation covering_relation(const Dfa& dfa) {
  const size_t n = dfa.next.size();
  CoveringRelation relation(n);
  if (n > kMostCoveredStates) return relation;
  const int classes = dfa.classes.count;
  auto accepting = [&dfa](size_t s) { return dfa.accept[s] != 0; };

  // live[s]: some input takes s to an accepting state.
  std::vector<bool> live(n, false);
  for (size_t s = 0; s < n; ++s) live[s] = accepting(s);
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t s = 0; s < n; ++s) {
      if (live[s]) continue;
      for (int c = 0; c < classes && !live[s]; ++c) live[s] = live[dfa.next[s][c]];
      grew = grew || live[s];
    }
  }

  // Predecessors by class, flat: pred[start[c * n + t] .. start[c * n + t + 1]).
  std::vector<size_t> start(static_cast<size_t>(classes) * n + 1, 0);
  for (size_t s = 0; s < n; ++s)
    for (int c = 0; c < classes; ++c) ++start[c * n + static_cast<size_t>(dfa.next[s][c]) + 1];
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<uint32_t> pred(start.back());
  {
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (size_t s = 0; s < n; ++s)
      for (int c = 0; c < classes; ++c)
        pred[fill[c * n + static_cast<size_t>(dfa.next[s][c])]++] = static_cast<uint32_t>(s);
  }

  // escapes[s * n + m]: s escapes m.
  std::vector<bool> escapes(n * n, false);
  std::vector<std::pair<uint32_t, uint32_t>> work;
  auto escape = [&](size_t s, size_t m) {
    if (escapes[s * n + m]) return;
    escapes[s * n + m] = true;
    work.emplace_back(static_cast<uint32_t>(s), static_cast<uint32_t>(m));
  };
  for (size_t s = 0; s < n; ++s) {
    if (!live[s]) continue;
    escape(s, 0);
    if (accepting(s))
      for (size_t m = 1; m < n; ++m)
        if (!accepting(m)) escape(s, m);
  }
  while (!work.empty()) {
    const auto [s_next, m_next] = work.back();
    work.pop_back();
    for (int c = 0; c < classes; ++c) {
      const size_t row = static_cast<size_t>(c) * n;
      for (size_t i = start[row + s_next]; i < start[row + s_next + 1]; ++i) {
        for (size_t j = start[row + m_next]; j < start[row + m_next + 1]; ++j) {
          if (!accepting(pred[j])) escape(pred[i], pred[j]);
        }
      }
    }
  }

  for (size_t m = 1; m < n; ++m) {
    if (accepting(m)) continue;
    for (size_t s = 1; s < n; ++s)
      if (s != m && live[s] && !escapes[s * n + m]) relation.set(m, s);
  }
  return relation;
}

}  // namespace lex
