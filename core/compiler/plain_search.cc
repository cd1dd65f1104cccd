// SPDX-License-Identifier: MIT
// The forward search automaton of plain spans.
//
// At a stop, a span has backed off to the first position `from` from which
// a match that is not a plain token (an "other" match, plain_product.h)
// could reach the stop at e. Most stops are false: from every token start
// in from..e the automaton's longest match is the plain token a span takes
// there. Looking at each token on its own reads the same bytes again from
// every start. The search reads them once.
//
// What is computed. The product is first cut down to what the search
// needs: its live states, each state that accepts "other" kept as one that
// accepts on every byte, every other state dead, minimised, so that
// attempts that can meet only the same other matches are one state. The
// search's state is the set of these states of all attempts started so
// far. Reading a byte with starts, the attempts from the condition's entry
// (and, where the character before is no letter, from its word entry) join
// the set before the byte is stepped: S' = step(S + starts). A step into a
// state that accepts goes to the state `hit`, which stays; dead attempts
// leave the set. Starts are made at every position up to the stop, none
// after it, so that the set is empty (state 0) after the bytes from..k
// exactly when no attempt from a position in from..e has met an other
// match and none can any more. Before the stop's byte the text holds no
// stop, so there the sets keep only states that text without a stop
// reaches (back_off.h), as the back-off's do: that is what keeps the
// number of sets small. So there are five ways to read a byte (the modes
// of the tables): without starts; with starts at the stop, from the entry
// or from both entries; the same before the stop, where the sets are so
// cut.
//
// The sets are the states of an automaton, minimised like the scanner's.
// A set that no text can empty any more (the inside of a tag, read from
// its "<") goes to `hit` at once: it could never refute its stop. Of the
// rest the tables keep kMostStates (fewer where their ids would not fit in
// 16 bits): those that searches over the typical
// text visit most, then those nearest to the empty set; an edge to a set
// left out goes to `hit`, where the search gives up and the looks decide
// the stop. Classes that no state tells apart are merged.
//
// Why it is safe. Where the search ends empty, no other match starts at
// any position in from..e, so the automaton's longest match at every token
// start there is a match of a plain shape whose rule is a plain-token rule
// (plain_product.h). That is the token a span takes there wherever the
// span's tables hold it: the tokens before e lie in text without a stop,
// and at e the span's own test (a lead byte that makes no token with the
// byte after it) still applies. The one plain token the tables may not
// hold is a digraph beyond their rows, which becomes a stop at its head;
// a condition with such a digraph gets no search (plain_spans.cc). So the
// tokens from `from` over the stop are the span's own, as the looks of the
// automaton at each of them would have found. Starting attempts from the
// entry where the automaton starts from the word entry, going to `hit`
// early, or reading further than the tokens reach only makes the search
// fail more often, never wrongly.
//
// A condition whose sets grow beyond kMostSets gets no search: its stops
// are decided by looks alone.
#include "core/compiler/plain_search.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>

#include "core/compiler/back_off.h"
#include "core/compiler/dfa.h"
#include "core/runtime/word_chars.h"

namespace lex {
namespace {

// The sets the construction may reach (beyond them the condition gets no
// search), and the states the tables keep of them.
constexpr size_t kMostSets = 65536;
constexpr size_t kMostStates = 128;
// The modes, as in PlainSpanTables: no start (after the stop), a start at
// the stop, and a start before it, where the text holds no stop; each
// start from the entry alone or also from the word entry.
enum Mode { kStep, kStop, kStopWord, kBefore, kBeforeWord, kModes };

using StateSet = std::vector<uint64_t>;

bool holds(const StateSet& set, size_t state) { return (set[state / 64] >> (state % 64)) & 1; }
void add(StateSet& set, size_t state) { set[state / 64] |= uint64_t{1} << (state % 64); }

// The product as far as the search needs it: the live states, an other
// state that keeps accepting (the search stops there), and every other
// state dead; minimised, so that attempts that can only meet other matches
// alike are one state. A state is reached (by text without a stop) when
// one of the product's states merged into it is.
struct Attempts {
  Dfa dfa;
  StateSet reached;
};

Attempts attempts_of(const PlainProduct& product, const StateSet& reached) {
  const size_t n = product.next.size();
  const int classes = product.classes.count;
  std::vector<int> id(n, 0);
  Dfa dfa;
  dfa.classes.count = classes;
  dfa.next.emplace_back(classes, 0);
  dfa.accept.push_back(0);
  for (size_t s = 0; s < n; ++s)
    if (product.live[s]) {
      id[s] = static_cast<int>(dfa.next.size());
      dfa.next.emplace_back(classes, 0);
      dfa.accept.push_back(product.other[s] ? 1 : 0);
    }
  for (size_t s = 0; s < n; ++s) {
    if (id[s] == 0) continue;
    for (int c = 0; c < classes; ++c) {
      const int to = product.next[s][c];
      dfa.next[id[s]][c] = product.other[s] ? id[s] : to < 0 ? 0 : id[to];
    }
  }
  dfa.entries = {id[product.start], id[product.word_start]};
  // Which states of the result each product state went to: the result's
  // states are numbered by the groups of the states above.
  Attempts result{minimize(dfa), {}};
  // minimize() keeps no map of states to groups: recover it by walking
  // both automata together from the entries.
  std::vector<int> group(dfa.next.size(), -1);
  std::vector<int> work;
  group[0] = 0;
  for (int e = 0; e < 2; ++e)
    if (group[dfa.entries[e]] < 0) {
      group[dfa.entries[e]] = result.dfa.entries[e];
      work.push_back(dfa.entries[e]);
    }
  while (!work.empty()) {
    const int s = work.back();
    work.pop_back();
    for (int c = 0; c < classes; ++c) {
      const int to = dfa.next[s][c];
      if (group[to] < 0) {
        group[to] = result.dfa.next[group[s]][c];
        work.push_back(to);
      }
    }
  }
  result.reached.assign((result.dfa.next.size() + 63) / 64, 0);
  for (size_t s = 0; s < n; ++s)
    if (id[s] != 0 && group[id[s]] > 0 && holds(reached, s))
      add(result.reached, static_cast<size_t>(group[id[s]]));
  return result;
}

// The state that accepts: `hit`.
int hit_of(const Dfa& dfa) {
  int hit = 0;
  for (size_t s = 0; s < dfa.next.size(); ++s)
    if (dfa.accept[s] != 0) hit = static_cast<int>(s);
  return hit;
}

// The states of `order` (the empty set and `hit` first), renumbered by `id`,
// minimised.
Dfa kept_states(const Dfa& dfa, const std::vector<int>& order, const std::vector<int>& id) {
  Dfa kept;
  kept.classes = dfa.classes;
  kept.entries = {0};
  for (int s : order) {
    kept.accept.push_back(dfa.accept[s]);
    kept.next.emplace_back();
    for (int to : dfa.next[s]) kept.next.back().push_back(id[to]);
  }
  return minimize(kept);
}

// The search gives up (goes to `hit`) as soon as it reaches a set that no
// text can empty any more: one that no steps without starts empty, in the
// modes after a stop; one that no steps before the stop, the stop's own
// and steps after it empty, in the modes before. Such a set can never
// refute its stop (the sets of supersets are supersets), so this changes
// no answer; it only ends a hopeless search at once (a tag's inside, read
// from its "<") and leaves out the sets behind it.
Dfa without_hopeless(const Dfa& dfa, int classes) {
  const size_t n = dfa.next.size();
  const int hit = hit_of(dfa);
  // predecessors[s]: (state, mode) pairs with an edge into s.
  std::vector<std::vector<std::pair<int, int>>> predecessors(n);
  for (size_t s = 0; s < n; ++s)
    for (int mode = 0; mode < kModes; ++mode)
      for (int c = 0; c < classes; ++c)
        predecessors[dfa.next[s][mode * classes + c]].emplace_back(static_cast<int>(s), mode);
  auto closure = [&](std::vector<bool>& can, std::vector<int> work, auto takes) {
    while (!work.empty()) {
      const int s = work.back();
      work.pop_back();
      for (const auto& [from, mode] : predecessors[s])
        if (takes(mode) && !can[from]) {
          can[from] = true;
          work.push_back(from);
        }
    }
  };
  std::vector<bool> ends_after(n, false), ends_before(n, false);
  ends_after[0] = true;
  closure(ends_after, {0}, [](int mode) { return mode == kStep; });
  std::vector<int> work;
  for (size_t s = 0; s < n; ++s)
    for (int mode : {kStop, kStopWord})
      for (int c = 0; c < classes; ++c)
        if (!ends_before[s] && ends_after[dfa.next[s][mode * classes + c]]) {
          ends_before[s] = true;
          work.push_back(static_cast<int>(s));
        }
  closure(ends_before, work, [](int mode) { return mode == kBefore || mode == kBeforeWord; });

  // Redirect, then keep what the empty set still reaches.
  Dfa out = dfa;
  for (size_t s = 0; s < n; ++s)
    for (int mode = 0; mode < kModes; ++mode) {
      const std::vector<bool>& ends =
          mode == kBefore || mode == kBeforeWord ? ends_before : ends_after;
      for (int c = 0; c < classes; ++c) {
        int& to = out.next[s][mode * classes + c];
        if (!ends[to]) to = hit;
      }
    }
  std::vector<int> id(n, -1);
  std::vector<int> order{0, hit};
  id[0] = 0;
  id[hit] = 1;
  for (size_t i = 0; i < order.size(); ++i)
    for (int to : out.next[order[i]])
      if (id[to] < 0) {
        id[to] = static_cast<int>(order.size());
        order.push_back(to);
      }
  return kept_states(out, order, id);
}

// The `most` states that the searches over the typical text visit most
// often, with every edge to a state left out sent to `hit` instead (the
// search gives up there, and the looks decide the stop): the sets of rare
// text cost table rows and save little. The searches are those of every
// window of up to kWindow bytes before a stop, at every place of the text.
Dfa most_used(const Dfa& dfa, const ProductClasses& of, int classes, std::string_view text,
              size_t most) {
  constexpr size_t kWindow = 16, kPast = 64;
  const size_t n = dfa.next.size();
  const int hit = hit_of(dfa);
  std::vector<uint64_t> visits(n, 0);
  // Blanks before the text, so that what precedes its first bytes can be
  // read.
  const std::string padded = "    " + std::string(text);
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  auto word = [&](size_t k) {
    return !letter_before(reinterpret_cast<const uint8_t*>(padded.data()) + 4 + k);
  };
  for (size_t from = 0; from < text.size(); ++from)
    for (size_t stop = from; stop < from + kWindow && stop < text.size(); ++stop) {
      int state = 0;
      size_t k = from;
      for (; k < stop && state != hit; ++k) {
        state = dfa.next[state][(word(k) ? kBeforeWord : kBefore) * classes + of.of[byte(k)]];
        ++visits[state];
      }
      if (state == hit) continue;
      state = dfa.next[state][(word(k) ? kStopWord : kStop) * classes + of.of[byte(k)]];
      ++visits[state];
      for (++k; state != 0 && state != hit && k < text.size() && k <= stop + kPast; ++k) {
        state = dfa.next[state][kStep * classes + of.of[byte(k)]];
        ++visits[state];
      }
    }
  std::vector<int> order;
  for (size_t s = 0; s < n; ++s)
    if (visits[s] != 0 && s != 0 && static_cast<int>(s) != hit)
      order.push_back(static_cast<int>(s));
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return visits[x] > visits[y]; });
  if (order.size() + 2 > most) order.resize(most - 2);
  order.insert(order.begin(), {0, hit});
  std::vector<int> id(n, -1);
  for (size_t i = 0; i < order.size(); ++i) id[order[i]] = static_cast<int>(i);
  // Room left goes to the sets nearest to the empty one, in the order of
  // their distance from it.
  for (size_t i = 0; i < order.size() && order.size() < most; ++i)
    for (int to : dfa.next[order[i]])
      if (id[to] < 0 && order.size() < most) {
        id[to] = static_cast<int>(order.size());
        order.push_back(to);
      }
  for (int& to : id)
    if (to < 0) to = 1;
  return kept_states(dfa, order, id);
}

}  // namespace

PlainSearchData plain_search(const PlainProduct& product, const PlainStops& stops,
                             std::string_view typical_text) {
  PlainSearchData data;
  if (product.start < 0 || product.word_start < 0) return data;
  const Attempts attempts = attempts_of(product, reached_without_stops(product, stops));
  const Dfa& core = attempts.dfa;
  const StateSet& reached = attempts.reached;
  const size_t n = core.next.size();
  const int classes = core.classes.count;
  const size_t words = (n + 63) / 64;
  const int start = core.entries[0], word_start = core.entries[1];

  // The automaton over kModes * classes columns: mode m reads class c in
  // column m * classes + c. State 1 is `hit`; it accepts, all others not.
  Dfa dfa;
  dfa.classes.count = kModes * classes;
  std::map<StateSet, int> ids;
  std::deque<StateSet> queue;
  auto id_of = [&](const StateSet& set) {
    const auto [at, added] = ids.try_emplace(set, static_cast<int>(dfa.next.size()));
    if (added) {
      queue.push_back(set);
      dfa.next.emplace_back(dfa.classes.count, 0);
      dfa.accept.push_back(0);
      if (dfa.next.size() == 1) {  // `hit` follows the empty set
        dfa.next.emplace_back(dfa.classes.count, 1);
        dfa.accept.push_back(1);
      }
    }
    return at->second;
  };
  id_of(StateSet(words, 0));
  dfa.entries.push_back(0);
  while (!queue.empty()) {
    const StateSet set = queue.front();
    queue.pop_front();
    const int from = ids.at(set);
    for (int mode = 0; mode < kModes; ++mode) {
      StateSet from_here = set;
      if (mode != kStep) add(from_here, static_cast<size_t>(start));
      if (mode == kStopWord || mode == kBeforeWord) add(from_here, static_cast<size_t>(word_start));
      const bool before = mode == kBefore || mode == kBeforeWord;
      for (int c = 0; c < classes; ++c) {
        StateSet after(words, 0);
        bool other = false;
        for (size_t w = 0; w < words && !other; ++w)
          for (uint64_t bits = from_here[w]; bits != 0; bits &= bits - 1) {
            const size_t s = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
            const int to = core.next[s][c];
            if (to == 0 || (before && !holds(reached, static_cast<size_t>(to)))) continue;
            if (core.accept[to] != 0) {
              other = true;
              break;
            }
            add(after, static_cast<size_t>(to));
          }
        dfa.next[from][mode * classes + c] = other ? 1 : id_of(after);
        if (dfa.next.size() > kMostSets) return data;
      }
    }
  }
  // Ids premultiplied by the stride fit in 16 bits.
  const size_t most = std::min(kMostStates, size_t{0xFFFF} / (kModes * classes));
  const Dfa small = most_used(without_hopeless(minimize(dfa), classes), product.classes, classes,
                              typical_text, most);

  // Classes that no state in any mode tells apart are one.
  std::map<std::vector<int>, int> class_ids;
  std::vector<int> class_id(classes);
  for (int c = 0; c < classes; ++c) {
    std::vector<int> column;
    for (const auto& row : small.next)
      for (int mode = 0; mode < kModes; ++mode) column.push_back(row[mode * classes + c]);
    class_id[c] = class_ids.try_emplace(column, static_cast<int>(class_ids.size())).first->second;
  }
  const uint32_t merged = static_cast<uint32_t>(class_ids.size());
  const uint32_t stride = kModes * merged;
  data.classes = merged;
  data.states = static_cast<uint32_t>(small.next.size());
  data.klass.assign(256, 0);
  for (int b = 0; b < 256; ++b)
    data.klass[b] = static_cast<uint8_t>(class_id[product.classes.of[b]]);
  data.next.assign(small.next.size() * stride, 0);
  int hit = -1;
  for (size_t s = 0; s < small.next.size(); ++s) {
    if (small.accept[s] != 0) hit = static_cast<int>(s);
    for (int mode = 0; mode < kModes; ++mode)
      for (int c = 0; c < classes; ++c)
        data.next[s * stride + mode * merged + class_id[c]] =
            static_cast<uint16_t>(small.next[s][mode * classes + c] * stride);
  }
  data.hit = static_cast<uint32_t>(hit) * stride;
  return data;
}

}  // namespace lex
