// SPDX-License-Identifier: MIT
// The back-off automaton.
//
// A stop at position e ends a plain span, but a match that is not a plain
// token (an "other" match, plain_product.h) may have started before e and
// reach it. Such a match starts at k exactly when the text from k to e is a
// prefix of it: when the product, started at k, is in a live state after
// the byte at e. The fast path needs the first such k at or after the
// span's start; the span then ends there.
//
// Read backwards, that is a subset construction over the product's
// predecessors: the set R(k) of product states from which the text k..e
// leads into a live state. R(e + 1) is the set of live states; R(k) holds
// the states with an edge on the byte at k into R(k + 1); k is a possible
// start when the product's start state is in R(k), and where a word starts
// there (the fast path looks at the byte before) when its word start is. The set only shrinks
// towards the dead (empty) set, where no earlier start is possible and the
// reading stops.
//
// The text before the stop holds no stop, so every state on the product's
// way from a start k to the stop is reached from the start state by text
// without a stop. Before the stop's own byte, the sets keep only such
// states. That is what lets the reading end soon: the inside of a tag, for
// one, can be reached only through a "<", which is a stop, and without the
// pruning it would keep the set alive over any text without a ">".
//
// Sets are the states of the automaton; it is then minimised like the
// scanner's. In practice it stays small: the sets record which rules a
// suffix could still belong to, and the words and separators before a stop
// quickly rule most out.
#include "core/compiler/back_off.h"

#include <cstdint>
#include <deque>
#include <map>

#include "core/runtime/tables.h"

namespace lex {
namespace {

constexpr size_t kMostStates = 16384;

using StateSet = std::vector<uint64_t>;

}  // namespace

std::vector<uint64_t> reached_without_stops(const PlainProduct& product, const PlainStops& stops) {
  const int classes = product.classes.count;
  const size_t stride = static_cast<size_t>(classes) + 1;
  std::vector<bool> seen(product.next.size() * stride, false);
  StateSet reached((product.next.size() + 63) / 64, 0);
  std::vector<size_t> work;
  for (const int from : {product.start, product.word_start}) {
    const size_t node = static_cast<size_t>(from) * stride + classes;
    if (!seen[node]) work.push_back(node);
    seen[node] = true;
  }
  while (!work.empty()) {
    const size_t node = work.back();
    work.pop_back();
    const size_t state = node / stride;
    const int last = static_cast<int>(node % stride);
    reached[state / 64] |= uint64_t{1} << (state % 64);
    for (int c = 0; c < classes; ++c) {
      if (stops.single[c] || (last != classes && stops.pair[last][c])) continue;
      const int to = product.next[state][c];
      if (to < 0) continue;
      const size_t next = static_cast<size_t>(to) * stride + c;
      if (!seen[next]) {
        seen[next] = true;
        work.push_back(next);
      }
    }
  }
  return reached;
}

std::optional<Dfa> back_off_automaton(const PlainProduct& product, const PlainStops& stops) {
  const size_t n = product.next.size();
  const int classes = product.classes.count;
  const size_t words = (n + 63) / 64;
  const StateSet reached = reached_without_stops(product, stops);
  // predecessors[c][s]: the states with an edge on class c into s.
  std::vector<std::vector<std::vector<int>>> predecessors(classes,
                                                          std::vector<std::vector<int>>(n));
  for (size_t s = 0; s < n; ++s)
    for (int c = 0; c < classes; ++c)
      if (const int to = product.next[s][c]; to >= 0)
        predecessors[c][to].push_back(static_cast<int>(s));

  Dfa dfa;
  dfa.classes.count = classes;
  for (int b = 0; b < 256; ++b) dfa.classes.of[b] = static_cast<uint8_t>(product.classes.of[b]);
  std::map<StateSet, int> ids;
  std::deque<StateSet> queue;
  auto id_of = [&](const StateSet& set) {
    const auto [at, added] = ids.try_emplace(set, static_cast<int>(ids.size()));
    if (added) {
      queue.push_back(set);
      dfa.next.emplace_back(classes, 0);
      auto holds = [&set](int state) {
        return (set[static_cast<size_t>(state) / 64] >> (state % 64)) & 1;
      };
      dfa.accept.push_back(holds(product.start)        ? kBackAnywhere
                           : holds(product.word_start) ? kBackAtWord
                                                       : 0);
    }
    return at->second;
  };
  id_of(StateSet(words, 0));  // the dead state, 0
  StateSet live(words, 0);
  for (size_t s = 0; s < n; ++s)
    if (product.live[s]) live[s / 64] |= uint64_t{1} << (s % 64);
  dfa.entries.push_back(id_of(live));
  while (!queue.empty()) {
    const StateSet set = queue.front();
    queue.pop_front();
    const int from = ids.at(set);
    for (int c = 0; c < classes; ++c) {
      StateSet before(words, 0);
      for (size_t w = 0; w < words; ++w) {
        for (uint64_t bits = set[w]; bits != 0; bits &= bits - 1) {
          const size_t s = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
          for (int p : predecessors[c][s]) before[p / 64] |= uint64_t{1} << (p % 64);
        }
      }
      for (size_t w = 0; w < words; ++w) before[w] &= reached[w];
      dfa.next[from][c] = id_of(before);
      if (ids.size() > kMostStates) return std::nullopt;
    }
  }
  return minimize(dfa);
}

}  // namespace lex
