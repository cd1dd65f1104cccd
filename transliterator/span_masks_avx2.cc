// SPDX-License-Identifier: MIT
// The prose-span test's byte classes for 64 bytes with 32-byte AVX2
// registers, for processors that have them (the text run picks it at start,
// see prose_span.h). It computes exactly what span_masks<4> computes with
// sixteen-byte registers, and a test holds the two against each other; but
// where those compare each byte with each value, this file looks the
// classes up by the two halves of each byte (shuffles of sixteen-entry
// tables), eight classes per lookup: the bytes on their own, and pairs of
// a byte and the next (the refused pairs, and the pairs of letters). That
// takes about a third of the instructions of the compares.
//
// Every function here carries the target attribute itself, so that nothing
// outside this file is compiled for AVX2.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "transliterator/prose_span.h"
#include "transliterator/wide_registers.h"

#if defined(__SSE2__)
namespace kirilex::detail {

constinit std::array<Splat, 256> splat_rows = [] {
  std::array<Splat, 256> rows{};
  for (int b = 0; b < 256; ++b)
    for (uint8_t& byte : rows[b].bytes) byte = static_cast<uint8_t>(b);
  return rows;
}();

namespace {

// Byte classes by their four-bit halves. A class bit stands for the bytes
// whose high half is in one set and whose low half is in another (a
// rectangle in the 16 x 16 table of bytes); a byte's eight bits are the AND
// of a lookup by each half, two shuffles of sixteen-entry tables. A pair
// test (this byte and the next) takes one table for each side, with the
// same bit for both halves of the pair, and ANDs them.

// A set of four-bit values.
constexpr uint16_t halves(std::initializer_list<int> values) {
  uint16_t set = 0;
  for (int value : values) set = static_cast<uint16_t>(set | 1u << value);
  return set;
}
constexpr uint16_t kAnyHalf = 0xFFFF;

// The bytes with the high half in `high` and the low half in `low`.
struct Rectangle {
  uint16_t high = 0, low = 0;
};

// The two lookup tables of eight class bits, each row twice (for both
// halves of a register).
struct HalfTables {
  alignas(32) uint8_t by_low[32] = {};
  alignas(32) uint8_t by_high[32] = {};

  constexpr uint8_t classes(int byte) const { return by_low[byte & 15] & by_high[byte >> 4]; }
};

constexpr HalfTables half_tables(const std::array<Rectangle, 8>& bits) {
  HalfTables t;
  for (int bit = 0; bit < 8; ++bit) {
    for (int half = 0; half < 16; ++half) {
      const auto set = static_cast<uint8_t>(1u << bit);
      if ((bits[bit].low >> half & 1) != 0) t.by_low[half] = t.by_low[16 + half] |= set;
      if ((bits[bit].high >> half & 1) != 0) t.by_high[half] = t.by_high[16 + half] |= set;
    }
  }
  return t;
}

constexpr uint16_t kLetterHigh = halves({4, 6}), kDigitLow = halves({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});

// The classes of a byte on its own.
enum : uint8_t {
  kLettersAtoO = 1,    // A-O, a-o
  kLettersPtoZ = 2,    // P R S T U V Z, p r s t u v z (no Q, W, X, Y)
  kDigit = 4,          //
  kTabOrLineFeed = 8,  //
  kSpace = 16,         //
  kMark = 32,          // ! ( ) , - .
  kOtherMark = 64,     // ; ?
  kOpen = 128,         // <
};
constexpr HalfTables kByteClasses = half_tables({{
    {kLetterHigh, halves({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
    {halves({5, 7}), halves({0, 2, 3, 4, 5, 6, 10})},
    {halves({3}), kDigitLow},
    {halves({0}), halves({9, 10})},
    {halves({2}), halves({0})},
    {halves({2}), halves({1, 8, 9, 12, 13, 14})},
    {halves({3}), halves({11, 15})},
    {halves({3}), halves({12})},
}});
constexpr uint8_t kBlank = kTabOrLineFeed | kSpace;
constexpr uint8_t kSeparator = kBlank | kMark | kOtherMark;

// Refused pairs: the classes of the first byte (kRefusedFirst) and of the
// second (kRefusedSecond), bit by bit: n g; , ,; "." and any byte from 0x40
// to 0x7F; a digit and such a byte, a C2 or a space (then "m" or "k" must
// follow: the last bit); F, I, V or Y twice; M and C, D or M.
constexpr Rectangle kN{halves({6}), halves({14})}, kComma{halves({2}), halves({12})},
    kDigitBytes{halves({3}), kDigitLow}, kHighAscii{halves({4, 5, 6, 7}), kAnyHalf},
    kFivy{halves({4, 5}), halves({6, 9})};
constexpr HalfTables kRefusedFirst = half_tables({{
    kN,
    kComma,
    {halves({2}), halves({14})},
    kDigitBytes,
    kDigitBytes,
    kFivy,
    {halves({4}), halves({13})},
    kDigitBytes,
}});
constexpr HalfTables kRefusedSecond = half_tables({{
    {halves({6}), halves({7})},
    kComma,
    kHighAscii,
    kHighAscii,
    {halves({12}), halves({2})},
    kFivy,
    {halves({4}), halves({3, 4, 13})},
    {halves({2}), halves({0})},
}});
constexpr uint8_t kRefusedBeforeUnit = 128;  // a digit and a space

// Pairs of the letters (first and second byte): C4 and the second bytes
// of its letters (two bits), C5 and those of its letters (two bits); b and
// a, h and o (BACK and HOME begin so, in any case); d, l or n and j, J or a
// lead byte (C4, C5): the heads of digraphs (two bits).
constexpr Rectangle kC4{halves({12}), halves({4})}, kC5{halves({12}), halves({5})},
    kDln{kLetterHigh, halves({4, 12, 14})};
constexpr HalfTables kLetterFirst = half_tables({{
    kC4,
    kC4,
    kC5,
    kC5,
    {kLetterHigh, halves({2})},
    {kLetterHigh, halves({8})},
    kDln,
    kDln,
}});
constexpr HalfTables kLetterSecond = half_tables({{
    {halves({8}), halves({6, 7, 12, 13})},
    {halves({9}), halves({0, 1})},
    {halves({10}), halves({0, 1})},
    {halves({11}), halves({13, 14})},
    {kLetterHigh, halves({1})},
    {kLetterHigh, halves({15})},
    {kLetterHigh, halves({10})},
    {halves({12}), halves({4, 5})},
}});
constexpr uint8_t kLead = 15, kBa = 16, kHo = 32, kHead = 64 | 128;

// The classes against the byte sets they stand for (span_mark,
// letter_table.h: the blanks, marks and digits of a span).
constexpr bool classes_agree() {
  for (int b = 0; b < 256; ++b) {
    const uint8_t c = kByteClasses.classes(b);
    const bool digit = b >= '0' && b <= '9';
    const bool blank = b == ' ' || b == '\t' || b == '\n';
    if (((c & (kLettersAtoO | kLettersPtoZ)) != 0) != serbian_ascii_letter(b) ||
        ((c & kDigit) != 0) != digit || ((c & kBlank) != 0) != blank ||
        ((c & kSeparator) != 0) != (span_mark(b) && !digit) || ((c & kOpen) != 0) != (b == '<'))
      return false;
    const uint8_t l = kLetterFirst.classes(b), s = kLetterSecond.classes(b);
    if (((l & 3) != 0) != (b == 0xC4) || ((l & 12) != 0) != (b == 0xC5) ||
        ((s & 3) != 0) != c4_letter_second(b) || ((s & 12) != 0) != c5_letter_second(b) ||
        ((l & kHead) != 0) != ((b | 0x20) == 'd' || (b | 0x20) == 'l' || (b | 0x20) == 'n') ||
        ((s & 64) != 0) != ((b | 0x20) == 'j') || ((s & 128) != 0) != ((b & 0xFE) == 0xC4))
      return false;
  }
  return true;
}
static_assert(classes_agree());

// The classes of the bytes of x by one pair of half tables.
struct Halves {
  __m256i low, high;
};
KIRILEX_WIDE Halves halves_of(__m256i x) {
  return Halves{both(x, bytes<0x0F>()), both(_mm256_srli_epi16(x, 4), bytes<0x0F>())};
}
KIRILEX_WIDE __m256i classes(const HalfTables& t, Halves h) {
  return both(_mm256_shuffle_epi8(row(t.by_low), h.low),
              _mm256_shuffle_epi8(row(t.by_high), h.high));
}
// The bytes of x with a bit of `set`, as a mask.
template <int kSet>
KIRILEX_WIDE uint32_t any(__m256i x) {
  return ~mask(_mm256_cmpeq_epi8(both(x, bytes<kSet>()), _mm256_setzero_si256()));
}
template <int kSet>
KIRILEX_WIDE __m256i has(__m256i x) {
  return _mm256_cmpeq_epi8(both(x, bytes<kSet>()), bytes<kSet>());
}
KIRILEX_WIDE __m256i fold(__m256i x) { return _mm256_or_si256(x, bytes<0x20>()); }

// The second bytes of two-byte letters, after either lead byte.
constexpr auto kLetterSeconds = [] {
  std::array<bool, 256> seconds{};
  for (int b = 0; b < 256; ++b) seconds[b] = c4_letter_second(b) || c5_letter_second(b);
  return seconds;
}();

// Adds the classes of the 32 bytes at p + at to `m`, as span_block defines
// them, bit i for the byte at i. In text mode the bytes of other characters
// are added to text_only before the second bytes of letters are taken out
// of it: those after each byte are added to `next_seconds`.
template <bool kTextMode>
KIRILEX_WIDE void add_block(const uint8_t* p, int at, SpanMasks& m, uint64_t& next_seconds) {
  const __m256i v = load(p + at), next = load(p + at + 1);
  const Halves here = halves_of(v), on = halves_of(next);
  const __m256i byte_classes = classes(kByteClasses, here);
  const __m256i refused_pairs = both(classes(kRefusedFirst, here), classes(kRefusedSecond, on));
  const __m256i letter_firsts = classes(kLetterFirst, here);
  const __m256i letter_seconds = classes(kLetterSecond, on);
  const __m256i letter_pairs = both(letter_firsts, letter_seconds);
  const uint32_t leads = any<kLead>(letter_pairs);
  // A digit, a space, then "m" or "k".
  const __m256i after_next = load(p + at + 2), third = load(p + at + 3);
  const uint32_t unit = mask(_mm256_cmpgt_epi8(_mm256_setzero_si256(), refused_pairs)) &
                        mask(either(is<'m'>(after_next), is<'k'>(after_next)));
  const __m256i after_lower = fold(after_next), third_lower = fold(third);
  const __m256i back =
      both(has<kBa>(letter_pairs), both(is<'c'>(after_lower), is<'k'>(third_lower)));
  const __m256i home =
      both(has<kHo>(letter_pairs), both(is<'m'>(after_lower), is<'e'>(third_lower)));
  auto add = [at](uint64_t& bits, uint32_t block) { bits |= uint64_t{block} << at; };
  add(m.allowed, any<0xFF & ~kOpen>(byte_classes) | leads);
  add(m.leads, leads);
  add(m.blanks, any<kBlank>(byte_classes));
  add(m.separators, any<kSeparator>(byte_classes));
  add(m.refused, any<0xFF & ~kRefusedBeforeUnit>(refused_pairs) | unit);
  add(m.foreign, mask(either(back, home)));
  add(m.heads, any<kHead>(letter_pairs));
  add(m.opens, mask(byte_classes));  // kOpen is the top bit, which a byte mask reads
  if constexpr (kTextMode) {
    // text_span_byte: " ' ` and the bytes from 0x80 on but C4, C5 and the
    // second bytes of two-byte letters.
    const uint32_t quotes = mask(either(either(is<'"'>(v), is<'\''>(v)), is<'`'>(v)));
    add(m.text_only, quotes | (mask(v) & ~any<kLead>(letter_firsts)));
    add(next_seconds, any<kLead>(letter_seconds));
  }
}

template <bool kTextMode>
KIRILEX_WIDE SpanMasks wide_masks(const uint8_t* p) {
  SpanMasks m;
  uint64_t next_seconds = 0;
  add_block<kTextMode>(p, 0, m, next_seconds);
  add_block<kTextMode>(p, 32, m, next_seconds);
  if constexpr (kTextMode) m.text_only &= ~(next_seconds << 1 | (kLetterSeconds[p[0]] ? 1u : 0u));
  return m;
}

// The two instances, each built for AVX2 as a whole.
[[gnu::target("avx2")]] SpanMasks page_masks(const uint8_t* p) { return wide_masks<false>(p); }
[[gnu::target("avx2")]] SpanMasks text_masks(const uint8_t* p) { return wide_masks<true>(p); }

}  // namespace

template <bool kTextMode>
SpanMasks span_masks_avx2(const uint8_t* p) {
  return kTextMode ? text_masks(p) : page_masks(p);
}

template SpanMasks span_masks_avx2<false>(const uint8_t* p);
template SpanMasks span_masks_avx2<true>(const uint8_t* p);

bool has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace kirilex::detail
#endif
