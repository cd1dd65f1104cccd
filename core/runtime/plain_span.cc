// SPDX-License-Identifier: MIT
// The plain-span fast path (see plain_span.h).
#include "core/runtime/plain_span.h"

#include <algorithm>
#include <cstring>

#include "core/runtime/counters.h"
#include "core/runtime/packed_form.h"
#include "core/runtime/plain_search.h"
#include "core/runtime/short_match.h"

namespace lex {
namespace {

constexpr size_t kBlocks = kLongestPlainSpan / 64;
// A span takes its tokens up to kLongestPlainSpan bytes and over the stop
// after them.
constexpr size_t kMostDigraphs = (kLongestPlainSpan + kLongerPlainLookahead) / 2;

// The digraph at h (a byte marked in the digraph mask), its output (0: none)
// and its length.
inline uint32_t digraph_at(const PlainSpanTables& t, const uint8_t* h, size_t& length) {
  const uint32_t row = t.head_row[h[0]];
  const uint8_t second = h[1];
  uint32_t key = second;
  length = 2;
  if (second >= 0x80) {
    // A two-byte second letter: a lead byte and a continuation byte.
    if ((second & 0xE0) != 0xC0 || (h[2] & 0xC0) != 0x80) return 0;
    key = t.second_key[(second & 0x1F) << 6 | (h[2] & 0x3F)];
    length = 3;
  }
  return key != 0 ? t.digraph[row * 256 + key] : 0;
}

// The plain token at p as a span takes it (a digraph, a two-byte token or
// one byte): its length, and in `digraph` a digraph's output (else 0); 0
// where the writer's own limits stop a span (a lead byte before a byte that
// makes no token of its form with it). A length equal to the automaton's
// match there means that match is this token: a digraph or two-byte token
// of the tables is one, and a byte whose rule is none writes nothing alone
// and is taken as a lead.
[[gnu::always_inline]] inline size_t plain_token(const PlainSpanTables& t, const uint8_t* p,
                                                 uint32_t& digraph) {
  digraph = 0;
  if (t.head_row[p[0]] != 0) {
    size_t length;
    if (const uint32_t form = digraph_at(t, p, length); form != 0) {
      digraph = form;
      return length;
    }
  }
  if ((t.form[p[0]] >> 24) != 0) return 1;
  if (t.first[p[0]] & t.second[p[1]] & kStopBits) return 0;
  return 2;  // the lead byte of a two-byte token writes nothing
}

// The span; `kWordStarts` where the condition has an entry of its own
// where a word starts (a rule needs one), so that the looks and the
// back-off look at the byte before (a condition without spends nothing).
template <bool kWordStarts>
size_t span(const PlainKernels& kernels, const DfaTables& tables, int condition,
            const PlainSpanTables& t, const uint8_t* p, const uint8_t* end, const uint8_t* until,
            uint8_t*& d, size_t& blocked, const uint8_t*& no_look) {
  // Copies, which the byte stores of the output cannot change: their
  // pointers stay in registers through the automaton's looks.
  const DfaTables dfa = tables;
  const uint32_t* const firsts = dfa.memo_first + 512 * static_cast<size_t>(condition);
  blocked = 1;
  if (end - p < static_cast<ptrdiff_t>(kPlainSpanReach) || t.inside[p[0]]) return 0;
  // A stop at the first byte is left to the caller's own look, which also
  // carries out the actions a span does not (a marker of a Latin block).
  if (t.first[p[0]] & t.second[p[1]] & kStopBits) return 0;
  const PlainClassifier classify = kernels.classify;
  const PlainWriter write = kernels.write;
  // The masks of the blocks of 64 bytes from p, each classified once, when
  // a stop is first looked for in it.
  uint64_t stops[kBlocks], digraphs[kBlocks];
  size_t blocks = 0;
  const size_t words = static_cast<size_t>(until - p);
  const size_t most_blocks = std::min(
      {kBlocks, static_cast<size_t>(end - p - (kPlainSpanReach - 64)) / 64, (words + 63) / 64});
  uint8_t* out = d;
  PlainDigraph found[kMostDigraphs];
  size_t count = 0;  // the digraphs in `found`, all from `at` on
  size_t at = 0;     // every token before it is written
  size_t from = 0;   // the tokens from `at` up to here are taken, not yet written
  auto flush = [&](size_t upto) {
    if (at < upto) {
      tally(Counter::kWriterCalls);
      tally(Counter::kWriterBytes, upto - at);
      const size_t n = upto - at;
      if (n <= 3 && count == 0) {
        // A few bytes between two tags (a line break): three forms stored
        // with no call and no loop, each counting where it is in the
        // stretch (the bytes after it are at hand, and the output's room
        // holds the stores).
        const uint8_t* const q = p + at;
        const uint32_t f0 = t.form[q[0]], f1 = t.form[q[1]], f2 = t.form[q[2]];
        std::memcpy(out, &f0, 4);
        out += f0 >> 24;
        std::memcpy(out, &f1, 4);
        out += (f1 >> 24) & (0 - static_cast<uint32_t>(n > 1));
        std::memcpy(out, &f2, 4);
        out += (f2 >> 24) & (0 - static_cast<uint32_t>(n > 2));
      } else {
        out = write(t, p + at, n, found, count, out);
      }
    }
    at = std::max(at, upto);
    count = 0;
  };
  for (;;) {
    // The first stop at or after `from` in the blocks at hand.
    size_t stop = 0;
    bool stopped = false;
    for (size_t block = from / 64; block < most_blocks; ++block) {
      while (blocks <= block) {
        const PlainMasks masks = classify(t, p + 64 * blocks);
        stops[blocks] = masks.stops;
        digraphs[blocks++] = masks.digraphs;
      }
      const uint64_t after = block == from / 64 ? ~uint64_t{0} << (from % 64) : ~uint64_t{0};
      if (const uint64_t first = stops[block] & after; first != 0) {
        stop = 64 * block + static_cast<size_t>(__builtin_ctzll(first));
        stopped = true;
        break;
      }
    }
    // The tokens end at the stop (or where the blocks end), or before the
    // first position from which another match could reach it. The text
    // from `from` to the stop holds no other stop, as the back-off needs.
    size_t reach = stopped ? stop : std::max(64 * blocks, from);
    if (stopped ? reach >= words : reach > words) {
      reach = std::max(words, from);
      stopped = false;
    }
    size_t limit = reach;
    {
      uint32_t state = t.back_start;
      for (size_t k = stopped ? stop + 1 : limit; k-- > from;) {
        state = t.back_next[state + t.back_class[p[k]]];
        tally(Counter::kBackOffSteps);
        if (state == 0) break;
        if (const uint8_t accept = t.back_accept[state];
            accept != 0 && (!kWordStarts || accept == kBackAnywhere || !letter_before(p + k)))
          limit = k;
      }
    }
    // A lead byte at the end belongs to a token that goes on past it.
    if (limit > from && (t.form[p[limit - 1]] >> 24) == 0) --limit;
    // The digraphs among the places marked; one that would cross `limit`
    // ends the tokens at its head.
    size_t next = from;  // the first byte not taken by a digraph
    for (size_t block = from / 64; 64 * block < limit; ++block) {
      uint64_t heads = digraphs[block];
      if (block == from / 64) heads &= ~uint64_t{0} << (from % 64);
      for (; heads != 0; heads &= heads - 1) {
        const size_t head = 64 * block + static_cast<size_t>(__builtin_ctzll(heads));
        if (head >= limit) break;
        if (head < next) continue;  // the second letter of a digraph taken already
        size_t length;
        const uint32_t form = digraph_at(t, p + head, length);
        if (form == 0) continue;
        if (head + length > limit || count == kMostDigraphs) {
          limit = head;
          break;
        }
        found[count++] = {static_cast<uint32_t>(head - at), static_cast<uint32_t>(length), form};
        next = head + length;
      }
    }
    from = std::max(from, limit);
    if (!stopped) {
      flush(from);
      blocked = std::max<size_t>(reach - at, 1);
      break;
    }
    // The automaton decides the tokens up to and over the stop, each with
    // one look that writes no memo. Most stops are false: every token there
    // is the plain token that a span takes, and the span goes on over them
    // without writing anything yet. Most others are a tag or a reference,
    // which are copied; where every token is one of these, the tokens go on
    // after them.
    tally(Counter::kStops);
    bool decided = true;
    StopOutcome outcome;
    // Where the span backed off over tokens before the stop, one pass of
    // the search refutes most false stops in place of a look per token
    // (a token alone, at the stop, takes one look either way); the tokens
    // it proves plain are taken as a span takes them, and the looks below
    // decide the rest.
    if (from < stop && t.search_states != 0 && !t.inside[p[from]] && p + from >= no_look &&
        end - (p + from) >= static_cast<ptrdiff_t>(kPlainSpanReach + kLongerPlainLookahead)) {
      tally(Counter::kSearches);
      const size_t limit = std::min(static_cast<size_t>(end - p), stop + 1 + kSearchPastStop);
      if (search_refutes<kWordStarts>(t, p, from, stop, limit)) {
        tally(Counter::kSearchRefuted);
        while (from <= stop && count < kMostDigraphs) {
          uint32_t form;
          const size_t length = plain_token(t, p + from, form);
          if (length == 0) break;
          if (form != 0)
            found[count++] = {static_cast<uint32_t>(from - at), static_cast<uint32_t>(length),
                              form};
          from += length;
        }
      }
    }
    while (from <= stop) {
      if (end - (p + from) < static_cast<ptrdiff_t>(kPlainSpanReach + kLongerPlainLookahead) ||
          t.inside[p[from]] || p + from < no_look) {
        decided = false;
        outcome.is(Counter::kStopsLeftUnlooked);
        break;
      }
      tally(Counter::kLooks);
      // The first step from the condition's entry is one lookup in its row
      // of first states.
      const uint32_t first = kWordStarts && !letter_before(p + from)
                                 ? dfa.next[dfa.word_entry[condition] + dfa.byte_class[p[from]]]
                                 : firsts[2 * p[from]];
      const ShortMatch match =
          longer_match_after(dfa, first, p + from, end, kLongerPlainLookahead, kLongerPlainReach);
      // A look that decides nothing, or reads far (ShortMatch::read_far), is
      // left to the match loop and its memo; except a far one whose rule
      // does more than write (a comment's "<!--" changes the condition):
      // the caller's own look takes that token, and leaves the ones after
      // it to the match loop.
      if (match.rule == 0 || match.read_far()) {
        if (match.rule == 0 || dfa.rule_output[match.rule] != 0)
          no_look = p + from + (match.rule == 0 ? kLongerPlainLookahead : match.read);
        decided = false;
        outcome.is(Counter::kStopsLeftFar);
        break;
      }
      // A match with trailing context (a quotation mark before a letter) is
      // cut to its head, and its rule is not the plain token's of its bytes.
      size_t length = match.length;
      const bool trailing = dfa.trail_head[match.rule] != 0;
      if (trailing) length = trailing_cut(dfa, match.rule, p + from, length);
      if (!trailing && length <= 3 && count < kMostDigraphs) {
        uint32_t form;
        if (length == plain_token(t, p + from, form)) {
          if (form != 0)
            found[count++] = {static_cast<uint32_t>(from - at), static_cast<uint32_t>(length),
                              form};
          from += length;
          continue;
        }
      }
      const uint32_t output = dfa.rule_output[match.rule];
      if (output == 0) {
        decided = false;
        outcome.is(Counter::kStopsLeftAction);
        break;
      }
      flush(from);
      if (output == kEchoOutput) {
        if (length <= kLongerPlainLookahead)
          std::memcpy(out, p + from, kLongerPlainLookahead);  // room and bytes for the longest
        else
          std::memcpy(out, p + from, length);
        out += length;
        outcome.is(Counter::kStopsCopied);
      } else {
        put_form(out, output);
        outcome.is(Counter::kStopsEmitted);
      }
      from += length;
      at = from;
    }
    outcome.count();
    if (!decided) {
      flush(from);
      blocked = stop + 1 - at;
      break;
    }
    if (from >= 64 * most_blocks || t.inside[p[from]]) {
      flush(from);
      break;
    }
  }
  d = out;
  if (at != 0) tally(Counter::kSpans);
  return at;
}

}  // namespace

size_t plain_span(const PlainKernels& kernels, const DfaTables& dfa, int condition,
                  const PlainSpanTables& t, const uint8_t* p, const uint8_t* end,
                  const uint8_t* until, uint8_t*& d, size_t& blocked, const uint8_t*& no_look) {
  return dfa.word_entry[condition] != dfa.entry[condition]
             ? span<true>(kernels, dfa, condition, t, p, end, until, d, blocked, no_look)
             : span<false>(kernels, dfa, condition, t, p, end, until, d, blocked, no_look);
}

}  // namespace lex
