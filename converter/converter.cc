// SPDX-License-Identifier: MIT
// The converter's program steps and its fast path.
//
// Bytes that the tables mark as solo (every byte but '<' and '&': nothing
// longer can start with them) go through solo_run instead of one match each,
// and so do '<' and '&' where the byte after them starts nothing longer:
// plain ASCII is copied sixteen bytes at a time straight into the output
// buffer, other bytes through a 256-entry table of ready UTF-8 sequences.
// The output is the same as rule 8 (and rule 9 for newlines) would write
// byte by byte.
#include "converter/converter.h"

#include <cstring>

#include "core/runtime/vector_build.h"

#if defined(LEX_SSE2)
#include <emmintrin.h>
#endif

#include "converter/generated_tables.h"
#include "converter/rules.h"

namespace recodex {
namespace {

constexpr uint32_t digit_value(uint8_t c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

}  // namespace

Converter::Converter(const CodePageTable& table, bool raw_bytes)
    : table_(table), raw_bytes_(raw_bytes) {
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    forms_[b] = raw_bytes_ || b == '\n' ? lex::PackedForm::of({&byte, 1})
                                        : lex::PackedForm::of_code_point(table_[b]);
  }
  // From the automaton: after which second bytes the first byte alone is a
  // match (the automaton dies on them), kept for the bytes that are not
  // solo, lead the same way where a word starts, and whose rule is the
  // byte rule.
  const uint32_t entry = kTables.entry[INITIAL];
  const uint32_t word_entry = kTables.word_entry[INITIAL];
  for (int b = 0; b < 256; ++b) {
    if (kTables.solo[(INITIAL << 8) + b] != 0) continue;
    const uint32_t first = kTables.next[entry + kTables.byte_class[b]];
    if (first == 0 || first != kTables.next[word_entry + kTables.byte_class[b]]) continue;
    const int rule = kTables.info[first >> kTables.shift] & lex::kAcceptRule;
    if (rule == 0) continue;
    const lex::Step& step = kRules[rule - 1].action.steps[0];
    if (step.op != lex::Op::kCustom || step.arg != kMapByte) continue;
    for (int c = 0; c < 256; ++c)
      if (kTables.next[first + kTables.byte_class[c]] == 0)
        alone_[b][c >> 6] |= uint64_t{1} << (c & 63);
  }
  // The same pairs as the few second bytes that make '<' or '&' start
  // something longer, for solo_run's test of sixteen bytes at once.
  for (int row = 0; row < 2; ++row) {
    const uint8_t b = row == 0 ? '<' : '&';
    if (kTables.solo[(INITIAL << 8) + b] != 0) continue;  // never starts anything longer
    int count = 0;
    for (int c = 0; c < 256; ++c) {
      if (alone(b, static_cast<uint8_t>(c))) continue;
      if (count < kFollowers) followers_[row][count] = static_cast<uint8_t>(c);
      ++count;
    }
    if (count > kFollowers) followers_fit_ = false;
    for (int i = count; i < kFollowers; ++i) followers_[row][i] = followers_[row][0];
  }
}

void Converter::reference(uint32_t id, lex::ScannerCore& scanner, lex::Match& match) {
  if (id != kDecimalReference && id != kHexReference) scanner.fatal(lex::kNoActionFound);
  const uint32_t base = id == kDecimalReference ? 10 : 16;
  const size_t skip = id == kDecimalReference ? 2 : 3;  // "&#" or "&#x"
  uint32_t value = 0;
  for (size_t i = skip; i + 1 < match.length; ++i)
    value = value * base + digit_value(match.text[i]);
  scanner.out().emit(reference_value(value));
}

size_t Converter::solo_run(const uint8_t* p, const uint8_t* end, const uint16_t* solo,
                           lex::OutputWriter& out) {
  // p and d stay in registers: no closure or reference holds them, so the
  // byte stores through d need not reload them.
  const uint8_t* const start = p;
  const uint8_t* const limit = end - p > static_cast<ptrdiff_t>(kRunBytes) ? p + kRunBytes : end;
  uint8_t* const room = out.reserve(kRunRoom);
  uint8_t* d = room;
#if defined(LEX_SSE2)
  // Sixteen bytes at a time. A block whose every '<' and '&' is a match of
  // its own (nothing longer starts with it and the byte after it, which a
  // second load tells for all sixteen) holds only bytes that each are a
  // match of the byte rule:
  //  - plain ASCII is stored as it is;
  //  - with one byte from 0x80 on, as in Latin text, the ASCII before and
  //    after it is stored whole around that byte's sequence from the table;
  //  - with more, as in Cyrillic or Greek text, all sixteen go through the
  //    table in a loop of fixed length (without a branch per byte).
  // Stores may run past the bytes that count, into room reserved for them.
  // In a block with a '<' or '&' that may start something longer, the bytes
  // before it are converted the same way, and the scanner takes over there
  // unless the byte after it shows that nothing longer starts after all.
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i amp = _mm_set1_epi8('&');
  const bool followers_fit = followers_fit_;
  // The followers in registers: loaded once, not after every byte store.
  __m128i followers[2][kFollowers];
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < kFollowers; ++i)
      followers[row][i] = _mm_set1_epi8(static_cast<char>(followers_[row][i]));
  auto follows = [](__m128i next, const __m128i(&row)[kFollowers]) {
    __m128i any = _mm_setzero_si128();
    for (const __m128i& c : row) any = _mm_or_si128(any, _mm_cmpeq_epi8(next, c));
    return any;
  };
  while (limit - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i is_lt = _mm_cmpeq_epi8(v, lt);
    const __m128i is_amp = _mm_cmpeq_epi8(v, amp);
    const unsigned special = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(is_lt, is_amp)));
    // With 33 bytes at hand (as almost always) the second load tests every
    // block, so that no branch asks whether it holds a '<' or '&' at all.
    const bool far_from_limit = limit - p >= 33;
    bool solo_block = special == 0;
    if (followers_fit && (far_from_limit || (!solo_block && end - p > 16))) {
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      const __m128i longer = _mm_or_si128(_mm_and_si128(is_lt, follows(next, followers[0])),
                                          _mm_and_si128(is_amp, follows(next, followers[1])));
      solo_block = _mm_movemask_epi8(longer) == 0;
    }
    if (solo_block) {
      const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
      if ((high & (high - 1)) == 0 && far_from_limit) {
        // None or one byte from 0x80 on, without a branch on which: the
        // byte at `at` (the seventeenth when there is none) goes through
        // the table, and the sixteen bytes after it are stored after its
        // sequence; with none, only the first store counts. The loads read
        // at most 32 bytes on.
        const unsigned at = static_cast<unsigned>(__builtin_ctz(high | 0x10000));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
        uint8_t* const after = put(p[at], d + at);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(after),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 1)));
        // Sixteen bytes, and the sequence's length less one when there is
        // one: a mask, not a branch.
        const size_t longer_by = static_cast<size_t>(after - d) - at - 1;
        d += 16 + (longer_by & (size_t{0} - (high != 0)));
      } else if (high == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
        d += 16;
      } else {
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) d = put(p[i], d);
      }
      p += 16;
      continue;
    }
    // The bytes before it: stored whole when they are plain ASCII.
    const int length = __builtin_ctz(special);
    if ((static_cast<unsigned>(_mm_movemask_epi8(v)) & ((1u << length) - 1)) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
      d += length;
    } else {
      for (int i = 0; i < length; ++i) d = put(p[i], d);
    }
    p += length;
    // A run of '<' and '&' (as in a page of bare brackets) stays here.
    do {
      if (!alone_at(p, end)) goto done;
      d = put(*p++, d);
    } while (p < limit && (*p == '<' || *p == '&'));
  }
#endif
  // The last bytes (all of them without SSE2), one at a time.
  while (p < limit && ((solo[*p] & lex::kSoloRule) != 0 || alone_at(p, end))) d = put(*p++, d);
#if defined(LEX_SSE2)
done:
#endif
  out.commit(static_cast<size_t>(d - room));
  return static_cast<size_t>(p - start);
}

}  // namespace recodex
