// SPDX-License-Identifier: MIT
// The prose-span writer with 32-byte AVX2 registers, for processors that
// have them (prose_span.h says when the text run uses it). It writes what
// write_mixed writes for a span, without a branch per byte:
//
//  1. Each byte's output is looked up by its high and low four bits
//     (shuffles of sixteen-entry tables): a letter's or second byte's
//     Cyrillic form, packed into one byte, or nothing; a digraph's head gets
//     the digraph's form. Every form is two bytes, D0 or D1 and a byte from
//     80 to BF, so the packed byte holds 0x80 (a form), the last bit of the
//     first byte and the last six bits of the second.
//  2. Each byte gives two output slots, the form's two bytes, or for any
//     other byte (a blank, digit or mark; in text mode also the bytes of
//     other characters) the byte itself and an empty slot. Lead bytes and
//     the second letters of digraphs keep no slot. A digraph's second letter
//     always lies inside the span, which ends at a blank or before one.
//  3. The slots of eight bytes are packed left with one shuffle from a table
//     of 256 orders, and stored eight bytes at a time.
//
// The digraphs are found here by their letters (l, n before j; d before ž;
// the second letter in upper case only after a capital), and the tables
// come from the letter tables, which come from the rules: static_asserts
// hold both against them. Every function carries the target attribute
// itself, so that nothing outside this file is compiled for AVX2.
#include <array>
#include <cstddef>
#include <cstdint>

#include "transliterator/conditions.h"
#include "transliterator/letter_table.h"
#include "transliterator/prose_span.h"
#include "transliterator/wide_registers.h"

#if defined(__SSE2__)
namespace kirilex::detail {
namespace {

constexpr const LetterTable& kTable = kLetterTables[HTML_TEXT];

// A two-byte form (first byte in the low half) packed into one byte; 0 for
// a form of any other shape.
constexpr uint8_t packed(uint32_t form) {
  const uint8_t first = static_cast<uint8_t>(form), second = static_cast<uint8_t>(form >> 8);
  if ((first & 0xFE) != 0xD0 || (second & 0xC0) != 0x80) return 0;
  return static_cast<uint8_t>(0x80 | (first & 1) << 6 | (second & 0x3F));
}

// The form of the digraph of `head` and the letter with `key` (as in
// LetterTable::digraph), 0 for none.
constexpr uint16_t digraph_form(const LetterTable& table, int head, int key) {
  if (table.kind[head] < LetterTable::kHead) return 0;
  return table.digraph[table.kind[head] - LetterTable::kHead + 1][key];
}

// The digraphs as this file finds them: l, n, L, N before j, and L, N
// before J; d, D before ž, and D before Ž.
constexpr bool found_digraph(int head, int key) {
  const int lower = head | 0x20;
  const bool capital = head < 0x60;
  if (lower == 'l' || lower == 'n') return key == 'j' || (capital && key == 'J');
  if (lower == 'd') return key == 0xFE || (capital && key == 0xFD);  // C5 BE, C5 BD
  return false;
}

struct Tables {
  // form[g][n]: the packed form of the byte (4 + g) << 4 | n: the ASCII
  // letters (groups 0 to 3) and the second bytes of two-byte letters (4 to
  // 7); each row twice, for both halves of a register.
  alignas(32) uint8_t form[8][32] = {};
  // The packed digraph form of a head, by its low four bits: capitals
  // (0x4_), small letters (0x6_).
  alignas(32) uint8_t capital_digraph[32] = {};
  alignas(32) uint8_t small_digraph[32] = {};
  // The byte order that packs the bytes of each eight-bit mask to the left,
  // for the first eight bytes of sixteen and for the last eight.
  alignas(8) uint8_t order[256][8] = {};
  alignas(8) uint8_t order_high[256][8] = {};
  bool agrees = true;  // every assumption above holds for the letter table
};

constexpr Tables build_tables(const LetterTable& table) {
  Tables t;
  for (int b = 0x40; b < 0xC0; ++b) {
    const uint32_t form = table.word_form[b];
    const uint8_t p = form >> 24 == 2 ? packed(form) : 0;
    if (form >> 24 == 2 && p == 0) t.agrees = false;
    // Any other byte stands for itself, or writes nothing (a lead byte).
    if (form >> 24 != 2 && form != 0 && form != (static_cast<uint32_t>(b) | 1u << 24))
      t.agrees = false;
    t.form[(b >> 4) - 4][b & 15] = t.form[(b >> 4) - 4][16 + (b & 15)] = p;
  }
  for (int b = 0; b < 0x40; ++b)  // blanks, digits and marks stand for themselves
    if (table.word_form[b] != 0 && table.word_form[b] != (static_cast<uint32_t>(b) | 1u << 24))
      t.agrees = false;
  for (int head = 0; head < 0x80; ++head) {
    for (int key = 0; key < 256; ++key) {
      const uint16_t form = digraph_form(table, head, key);
      if ((form != 0) != found_digraph(head, key)) t.agrees = false;
      if (form == 0) continue;
      if (packed(form) == 0) t.agrees = false;
      uint8_t* row = head < 0x60 ? t.capital_digraph : t.small_digraph;
      if (row[head & 15] != 0 && row[head & 15] != packed(form)) t.agrees = false;
      row[head & 15] = row[16 + (head & 15)] = packed(form);
    }
  }
  for (int mask = 0; mask < 256; ++mask) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit)
      if ((mask >> bit & 1) != 0) {
        t.order[mask][n] = static_cast<uint8_t>(bit);
        t.order_high[mask][n++] = static_cast<uint8_t>(8 + bit);
      }
  }
  return t;
}

constexpr Tables kTables = build_tables(kTable);
static_assert(kTables.agrees, "the letter table has forms or digraphs the span writer cannot take");
static_assert(kLetterTables[PLAIN_TEXT].word_form == kTable.word_form &&
              kLetterTables[PLAIN_TEXT].digraph == kTable.digraph &&
              kLetterTables[PLAIN_TEXT].kind == kTable.kind);

// The packed forms of group kGroup's bytes, by the low four bits of `index`.
template <int kGroup>
KIRILEX_WIDE __m256i group(__m256i index) {
  return _mm256_shuffle_epi8(row(kTables.form[kGroup]), index);
}

// The bits of a mask of 32 as bytes: 0xFF where the bit is set.
KIRILEX_WIDE __m256i mask_bytes(uint32_t bits) {
  alignas(32) static constexpr uint8_t kByteOfBit[32] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1,
                                                         1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2,
                                                         2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
  alignas(32) static constexpr uint8_t kBitOfByte[32] = {
      1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128,
      1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const __m256i spread =
      _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)), row(kByteOfBit));
  return _mm256_cmpeq_epi8(both(spread, row(kBitOfByte)), row(kBitOfByte));
}

// Packs the sixteen slots of `slots` whose bits are set in `keep` to the
// left, at `d`.
KIRILEX_WIDE void pack(__m128i slots, uint32_t keep, uint8_t*& d) {
  const uint32_t low = keep & 0xFF, high = keep >> 8 & 0xFF;
  const __m128i low_order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kTables.order[low]));
  const __m128i high_order =
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kTables.order_high[high]));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(slots, low_order));
  d += __builtin_popcount(low);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(slots, high_order));
  d += __builtin_popcount(high);
}

}  // namespace

[[gnu::target("avx2")]] uint8_t* write_span_avx2(const uint8_t* p, size_t length, uint8_t* d) {
  uint32_t carried_tails = 0;  // second letters of digraphs that began in the last 32 bytes
  for (size_t at = 0; at < length; at += 32) {
    const __m256i v = load(p + at), next = load(p + at + 1), after_next = load(p + at + 2);
    // 1. The packed form of each letter (0x40 to 0x7F) and second byte (0x80
    // to 0xBF): a shuffle of each group of sixteen reads the low four bits
    // (and gives 0 from 0x80 on), and bits 4, 5, 6 and 7 choose.
    const __m256i bit4 = _mm256_slli_epi16(v, 3), bit5 = _mm256_slli_epi16(v, 2);
    const __m256i bit6 = _mm256_slli_epi16(v, 1);
    const __m256i letters =
        _mm256_blendv_epi8(_mm256_blendv_epi8(group<0>(v), group<1>(v), bit4),
                           _mm256_blendv_epi8(group<2>(v), group<3>(v), bit4), bit5);
    const __m256i low7 = both(v, bytes<0x7F>());
    const __m256i seconds =
        _mm256_blendv_epi8(_mm256_blendv_epi8(group<4>(low7), group<5>(low7), bit4),
                           _mm256_blendv_epi8(group<6>(low7), group<7>(low7), bit4), bit5);
    // Bit 6 set: a letter below 0x80, no form from 0xC0 on (lead bytes, and
    // in text mode the bytes of other characters).
    const __m256i none = _mm256_setzero_si256();
    __m256i form = _mm256_blendv_epi8(_mm256_blendv_epi8(none, letters, bit6),
                                      _mm256_blendv_epi8(seconds, none, bit6), v);
    // The digraphs, and their heads' forms.
    const __m256i folded = _mm256_or_si256(v, bytes<0x20>());
    const __m256i capital = _mm256_cmpgt_epi8(bytes<0x60>(), v);
    const __m256i j_head = _mm256_or_si256(is<'l'>(folded), is<'n'>(folded));
    const __m256i j_tail = _mm256_or_si256(is<'j'>(next), _mm256_and_si256(capital, is<'J'>(next)));
    const __m256i z_tail = _mm256_and_si256(
        is<0xC5>(next),
        _mm256_or_si256(is<0xBE>(after_next), _mm256_and_si256(capital, is<0xBD>(after_next))));
    const __m256i dz = _mm256_and_si256(is<'d'>(folded), z_tail);
    const __m256i digraphs = _mm256_or_si256(_mm256_and_si256(j_head, j_tail), dz);
    const __m256i head_form =
        _mm256_blendv_epi8(_mm256_shuffle_epi8(row(kTables.capital_digraph), v),
                           _mm256_shuffle_epi8(row(kTables.small_digraph), v), bit5);
    form = _mm256_blendv_epi8(form, head_form, digraphs);
    // 2. The two slots of each byte.
    const __m256i first =
        _mm256_or_si256(bytes<0xD0>(), _mm256_and_si256(_mm256_srli_epi16(form, 6), bytes<0x01>()));
    const __m256i second = _mm256_or_si256(_mm256_and_si256(form, bytes<0x3F>()), bytes<0x80>());
    const __m256i slot0 = _mm256_blendv_epi8(v, first, form);
    const uint64_t digraph_bits = mask(digraphs), dz_bits = mask(dz);
    const uint64_t tails = (digraph_bits & ~dz_bits) << 1 | dz_bits << 2 | carried_tails;
    carried_tails = static_cast<uint32_t>(tails >> 32);
    const uint32_t inside = length - at >= 32 ? ~0u : (1u << (length - at)) - 1;
    // The slots kept, as bytes: the first but for lead bytes, the second
    // for forms; neither for a digraph's second letter or past the span.
    const __m256i dropped = mask_bytes(static_cast<uint32_t>(tails) | ~inside);
    const __m256i keep0 = _mm256_andnot_si256(either(either(is<0xC4>(v), is<0xC5>(v)), dropped),
                                              _mm256_cmpeq_epi8(v, v));
    const __m256i keep1 =
        _mm256_andnot_si256(dropped, _mm256_cmpgt_epi8(_mm256_setzero_si256(), form));
    // Each byte's two bits side by side: sixteen bits for eight bytes.
    const uint32_t low_keep = mask(_mm256_unpacklo_epi8(keep0, keep1));
    const uint32_t high_keep = mask(_mm256_unpackhi_epi8(keep0, keep1));
    // 3. Packed, eight bytes' slots at a time.
    const __m256i low_slots = _mm256_unpacklo_epi8(slot0, second);
    const __m256i high_slots = _mm256_unpackhi_epi8(slot0, second);
    pack(_mm256_castsi256_si128(low_slots), low_keep & 0xFFFF, d);
    pack(_mm256_castsi256_si128(high_slots), high_keep & 0xFFFF, d);
    pack(_mm256_extracti128_si256(low_slots, 1), low_keep >> 16, d);
    pack(_mm256_extracti128_si256(high_slots, 1), high_keep >> 16, d);
  }
  return d;
}

}  // namespace kirilex::detail
#endif
