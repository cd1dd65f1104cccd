// SPDX-License-Identifier: MIT
// Subset construction.
//
// A DFA state is the set of NFA states reachable after the same input, kept
// as the sorted list of its byte-consuming and accepting members (the split
// states only lead to those). Sets are interned in a map, so every distinct
// set becomes one DFA state and starts share states wherever their sets
// meet. The empty set is the dead state, number 0. Moves are computed per
// byte class with one representative byte.
#include <algorithm>
#include <map>

#include "core/compiler/dfa.h"

namespace lex {
namespace {

class Determinizer {
 public:
  explicit Determinizer(const Nfa& nfa) : nfa_(nfa), mark_(nfa.states.size(), 0) {}

  Dfa run(const std::vector<std::vector<int>>& starts) {
    dfa_.classes = byte_classes(nfa_);
    for (int byte = 0; byte < 256; ++byte) {
      if (representative_.size() <= dfa_.classes.of[byte]) representative_.push_back(byte);
    }
    intern({});  // the dead state
    for (const auto& start : starts) dfa_.entries.push_back(intern(closure(start)));
    for (size_t state = 0; state < sets_.size(); ++state) {
      std::vector<int> row(dfa_.classes.count, 0);
      for (int cls = 0; cls < dfa_.classes.count; ++cls) {
        std::vector<int> moved;
        for (int member : sets_[state]) {
          const NfaState& s = nfa_.states[member];
          if (s.kind == NfaState::Kind::kBytes && nfa_.sets[s.set][representative_[cls]])
            moved.push_back(s.out);
        }
        row[cls] = moved.empty() ? 0 : intern(closure(moved));
      }
      dfa_.next.push_back(std::move(row));
    }
    return std::move(dfa_);
  }

 private:
  // The byte-consuming and accepting states reachable without input.
  std::vector<int> closure(const std::vector<int>& from) {
    ++generation_;
    std::vector<int> stack(from.begin(), from.end());
    std::vector<int> result;
    while (!stack.empty()) {
      int s = stack.back();
      stack.pop_back();
      if (s < 0 || mark_[s] == generation_) continue;
      mark_[s] = generation_;
      const NfaState& state = nfa_.states[s];
      if (state.kind == NfaState::Kind::kSplit) {
        stack.push_back(state.out2);
        stack.push_back(state.out);
      } else {
        result.push_back(s);
      }
    }
    std::sort(result.begin(), result.end());
    return result;
  }

  int intern(std::vector<int> set) {
    auto [it, inserted] = index_.try_emplace(set, static_cast<int>(sets_.size()));
    if (inserted) {
      int rule = 0;
      for (int member : set) {
        const NfaState& s = nfa_.states[member];
        if (s.kind == NfaState::Kind::kAccept && (rule == 0 || s.rule < rule)) rule = s.rule;
      }
      dfa_.accept.push_back(rule);
      sets_.push_back(std::move(set));
    }
    return it->second;
  }

  const Nfa& nfa_;
  Dfa dfa_;
  std::vector<int> representative_;
  std::vector<std::vector<int>> sets_;
  std::map<std::vector<int>, int> index_;
  std::vector<unsigned> mark_;
  unsigned generation_ = 0;
};

}  // namespace

Dfa determinize(const Nfa& nfa, const std::vector<std::vector<int>>& starts) {
  return Determinizer(nfa).run(starts);
}

}  // namespace lex
