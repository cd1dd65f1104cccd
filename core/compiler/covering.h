// SPDX-License-Identifier: MIT
// Which states of an automaton cover which: the relation behind the memo's
// second test (see covering.cc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/compiler/dfa.h"

namespace lex {

// covers(m, s): state m covers state s. Rows exist for non-accepting m only
// (a mark never holds an accepting state); a state does not cover itself,
// and nothing covers the dead state.
class CoveringRelation {
 public:
  explicit CoveringRelation(size_t states)
      : words_((states + 63) / 64), bits_(states * words_, 0) {}

  size_t words_per_row() const { return words_; }
  bool covers(size_t m, size_t s) const { return (bits_[m * words_ + s / 64] >> (s % 64)) & 1; }
  void set(size_t m, size_t s) { bits_[m * words_ + s / 64] |= uint64_t{1} << (s % 64); }
  // The row of m: bit s of word s / 64 says covers(m, s).
  const uint64_t* row(size_t m) const { return bits_.data() + m * words_; }

 private:
  size_t words_;
  std::vector<uint64_t> bits_;
};

// Automata of more states than this get an empty relation (the memo then
// holds one state per position, as before): the work of the computation
// grows with classes x states^2, some seconds at this size.
inline constexpr size_t kMostCoveredStates = 4096;

CoveringRelation covering_relation(const Dfa& dfa);

}  // namespace lex
