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
// start when the product's start state is in R(k). The set only shrinks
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
#include "core/build/back_off.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>

namespace lex {
namespace {

constexpr size_t kMostStates = 16384;

using StateSet = std::vector<uint64_t>;

// The states that text without a stop reaches from the start, as a set
// (with `hard`, text that holds no stop but soft ones).
StateSet reached_without_stops(const PlainProduct& product, const PlainStops& stops, bool hard) {
  const int classes = product.classes.count;
  const size_t stride = static_cast<size_t>(classes) + 1;
  std::vector<bool> seen(product.next.size() * stride, false);
  StateSet reached((product.next.size() + 63) / 64, 0);
  std::vector<size_t> work{static_cast<size_t>(product.start) * stride + classes};
  seen[work.back()] = true;
  while (!work.empty()) {
    const size_t node = work.back();
    work.pop_back();
    const size_t state = node / stride;
    const int last = static_cast<int>(node % stride);
    reached[state / 64] |= uint64_t{1} << (state % 64);
    for (int c = 0; c < classes; ++c) {
      if (stops.single[c] ||
          (last != classes && stops.pair[last][c] && !(hard && stops.soft[last][c])))
        continue;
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

// For each class c, the live states entered by a byte of class c from
// which an `other` state can be reached by text that holds no hard stop.
std::vector<StateSet> live_without_hard_stops(const PlainProduct& product,
                                              const PlainStops& stops) {
  const size_t n = product.next.size();
  const int classes = product.classes.count;
  const size_t stride = static_cast<size_t>(classes) + 1;
  auto hard = [&](int last, int c) {
    return stops.single[c] || (last != classes && stops.pair[last][c] && !stops.soft[last][c]);
  };
  // good[s * stride + last]: from s, entered by a byte of class `last`.
  std::vector<bool> good(n * stride, false);
  std::vector<std::vector<std::vector<int>>> predecessors(classes,
                                                          std::vector<std::vector<int>>(n));
  for (size_t s = 0; s < n; ++s)
    for (int c = 0; c < classes; ++c)
      if (const int to = product.next[s][c]; to >= 0 && product.live[to])
        predecessors[c][to].push_back(static_cast<int>(s));
  std::vector<size_t> work;
  for (size_t s = 0; s < n; ++s)
    if (product.other[s])
      for (size_t last = 0; last < stride; ++last) {
        good[s * stride + last] = true;
        work.push_back(s * stride + last);
      }
  while (!work.empty()) {
    const size_t node = work.back();
    work.pop_back();
    const int to = static_cast<int>(node / stride), c = static_cast<int>(node % stride);
    if (c == classes) continue;  // no byte leads into a node of no last byte
    for (const int s : predecessors[c][to])
      for (int last = 0; last <= classes; ++last) {
        const size_t from = static_cast<size_t>(s) * stride + last;
        if (good[from] || hard(last, c)) continue;
        good[from] = true;
        work.push_back(from);
      }
  }
  const size_t words = (n + 63) / 64;
  std::vector<StateSet> live(classes, StateSet(words, 0));
  for (int c = 0; c < classes; ++c)
    for (size_t s = 0; s < n; ++s)
      if (product.live[s] && good[s * stride + c]) live[c][s / 64] |= uint64_t{1} << (s % 64);
  return live;
}

}  // namespace

std::optional<Dfa> back_off_automaton(const PlainProduct& product, const PlainStops& stops,
                                      BackOff kind) {
  const size_t n = product.next.size();
  const int classes = product.classes.count;
  const size_t words = (n + 63) / 64;
  const StateSet reached = reached_without_stops(product, stops, kind == BackOff::kHard);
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
  // The entry, before the stop's byte, is a set of its own (one word
  // longer than the others): the states its byte may enter are those that
  // lead on into a live state (from a soft stop: into `other` with no hard
  // stop, which depends on that byte's class).
  std::vector<StateSet> entered(classes, StateSet(words, 0));
  if (kind == BackOff::kSoft) {
    entered = live_without_hard_stops(product, stops);
  } else {
    for (size_t s = 0; s < n; ++s)
      if (product.live[s])
        for (int c = 0; c < classes; ++c) entered[c][s / 64] |= uint64_t{1} << (s % 64);
  }
  // A set carries, in a last word, how many bytes were read to reach it
  // (up to kSoftAhead + 1): from a soft stop the first bytes read are the
  // ones after it, where a match may have ended already (so the `other`
  // states join every set) and the text holds stops (so the sets keep
  // every state until the stop's second byte is read).
  StateSet other(words, 0);
  for (size_t s = 0; s < n; ++s)
    if (kind == BackOff::kSoft && product.other[s]) other[s / 64] |= uint64_t{1} << (s % 64);
  const uint64_t pruned = kind == BackOff::kSoft ? kSoftAhead + 1 : 1;
  const size_t start = static_cast<size_t>(product.start);
  auto id_of = [&](const StateSet& set) {
    const auto [at, added] = ids.try_emplace(set, static_cast<int>(ids.size()));
    if (added) {
      queue.push_back(set);
      dfa.next.emplace_back(classes, 0);
      dfa.accept.push_back(set[words] != 0 ? static_cast<int>((set[start / 64] >> (start % 64)) & 1)
                                           : 0);
    }
    return at->second;
  };
  {
    StateSet dead(words + 1, 0);
    dead[words] = pruned;
    id_of(dead);  // the dead state, 0
  }
  dfa.entries.push_back(id_of(StateSet(words + 1, 0)));
  while (!queue.empty()) {
    const StateSet set = queue.front();
    queue.pop_front();
    const int from = ids.at(set);
    const uint64_t read = set[words];
    for (int c = 0; c < classes; ++c) {
      StateSet after = read == 0 ? entered[c] : set;
      if (read != 0)
        for (size_t w = 0; w < words; ++w) after[w] |= other[w];
      StateSet before(words + 1, 0);
      for (size_t w = 0; w < words; ++w) {
        for (uint64_t bits = after[w]; bits != 0; bits &= bits - 1) {
          const size_t s = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
          for (int p : predecessors[c][s]) before[p / 64] |= uint64_t{1} << (p % 64);
        }
      }
      before[words] = std::min(read + 1, pruned);
      if (before[words] == pruned)
        for (size_t w = 0; w < words; ++w) before[w] &= reached[w];
      // (An empty set read from before kSoftAhead bytes is not dead: the
      // `other` states join it.)
      dfa.next[from][c] = id_of(before);
      if (ids.size() > kMostStates) return std::nullopt;
    }
  }
  return minimize(dfa);
}

}  // namespace lex
