// SPDX-License-Identifier: MIT
// The plain-span fast path (see plain_span.h).
#include "core/runtime/plain_span.h"

#include <algorithm>
#include <cstring>

#include "core/runtime/plain_classify.h"
#include "core/runtime/plain_write.h"

namespace lex {
namespace {

constexpr size_t kBlocks = kLongestPlainSpan / 64;
constexpr size_t kShortSpan = 8;

inline void put(uint8_t*& d, uint32_t form) {
  std::memcpy(d, &form, 4);
  d += form >> 24;
}

// The digraph at h (a byte marked in the digraph mask), its output (0: none)
// and its length.
inline uint32_t digraph_at(const PlainSpanTables& t, const uint8_t* h, size_t& length) {
  const uint32_t row = t.head_row[h[0]];
  const uint8_t second = h[1];
  uint32_t key = second;
  length = 2;
  if (second >= 0x80) {
    if ((h[2] & 0xC0) != 0x80) return 0;
    key = t.second_key[(second & 0x1F) << 6 | (h[2] & 0x3F)];
    length = 3;
  }
  return key != 0 ? t.digraph[row * 256 + key] : 0;
}

}  // namespace
size_t plain_span(const PlainSpanTables& t, const uint8_t* p, const uint8_t* end, uint8_t*& d,
                  size_t& blocked) {
  blocked = 1;
  if (end - p < static_cast<ptrdiff_t>(kPlainSpanReach) || t.inside[p[0]]) return 0;
  // Most refusals are at the first byte (a tag, a reference): one lookup.
  if (t.first[p[0]] & t.second[p[1]] & kStopBits) return 0;
  uint64_t digraphs[kBlocks];
  size_t blocks = 0, stop = 0;
  bool stopped = false;
  // A short span (a blank or a word between tags) is classified byte by
  // byte, the rest block after block up to the first stop.
  {
    uint64_t marks = 0;
    for (size_t i = 0; i < kShortSpan; ++i) {
      const uint32_t bits = t.first[p[i]] & t.second[p[i + 1]];
      marks |= uint64_t{(bits & kDigraphBit) != 0} << i;
      if (bits & kStopBits) {
        digraphs[0] = marks;
        blocks = 1;
        stop = i;
        stopped = true;
        break;
      }
    }
  }
  const PlainClassifier classify = plain_classifier();
  for (const uint8_t* q = p;
       !stopped && blocks < kBlocks && end - q >= static_cast<ptrdiff_t>(kPlainSpanReach);
       q += 64) {
    const PlainMasks masks = classify(t, q);
    digraphs[blocks++] = masks.digraphs;
    if (masks.stops != 0) {
      stop = (blocks - 1) * 64 + static_cast<size_t>(__builtin_ctzll(masks.stops));
      stopped = true;
      break;
    }
  }
  // The span ends at the stop (or where the bytes looked at end), or before
  // the first position from which another match could reach it.
  size_t limit = stopped ? stop : blocks * 64;
  {
    uint32_t state = t.back_start;
    for (size_t k = stopped ? stop + 1 : limit; k-- > 0;) {
      state = t.back_next[state + t.back_class[p[k]]];
      if (state == 0) break;
      if (t.back_accept[state]) limit = k;
    }
  }
  // A lead byte at the end belongs to a token that goes on past it.
  if (limit > 0 && (t.form[p[limit - 1]] >> 24) == 0) --limit;
  // The digraphs among the places marked, in order; one that would cross
  // `limit` ends the span at its head (so does one more than the list
  // holds).
  struct Digraph {
    size_t at, length;
    uint32_t form;
  };
  constexpr size_t kMostDigraphs = 128;
  Digraph found[kMostDigraphs];
  size_t count = 0, free_from = 0;
  for (size_t block = 0; block * 64 < limit; ++block) {
    for (uint64_t heads = digraphs[block]; heads != 0; heads &= heads - 1) {
      const size_t head = block * 64 + static_cast<size_t>(__builtin_ctzll(heads));
      if (head >= limit) break;
      if (head < free_from) continue;  // the second letter of a digraph found already
      size_t length;
      const uint32_t form = digraph_at(t, p + head, length);
      if (form == 0) continue;
      if (head + length > limit || count == kMostDigraphs) {
        limit = head;
        break;
      }
      found[count++] = {head, length, form};
      free_from = head + length;
    }
  }
  // Write the stretches between the digraphs, and the digraphs.
  const PlainWriter write = plain_writer();
  uint8_t* out = d;
  size_t i = 0;
  for (size_t k = 0; k < count && found[k].at < limit; ++k) {
    if (i < found[k].at) out = write(t, p + i, found[k].at - i, out);
    put(out, found[k].form);
    i = found[k].at + found[k].length;
  }
  if (i < limit) out = write(t, p + i, limit - i, out);
  i = std::max(i, limit);
  d = out;
  const size_t taken = std::min(i, limit);
  // The bytes up to the stop hold the match that stopped the span: the
  // automaton takes them before a span is tried again.
  const size_t reach = stopped ? stop + 1 : blocks * 64;
  blocked = std::max<size_t>(reach - taken, 1);
  return taken;
}

}  // namespace lex
