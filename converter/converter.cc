// The converter's program steps and its fast path.
//
// Bytes that the tables mark as solo (every byte but '<' and '&': nothing
// longer can start with them) go through solo_run instead of one match each:
// runs of ASCII are copied eight bytes at a time, other bytes through a
// 256-entry table of ready UTF-8 sequences. The output is the same as rule 8
// (and rule 9 for newlines) would write byte by byte.
#include "converter/converter.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/generated_tables.h"
#include "converter/rules.h"

namespace recodex {
namespace {

// True when one of the eight bytes of `word` is `byte`.
constexpr bool has_byte(uint64_t word, uint8_t byte) {
  uint64_t x = word ^ (0x0101010101010101ull * byte);
  return ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0;
}

// The first byte at or after `p` that is not ASCII, or is '<' or '&' (the
// bytes that may start a longer match).
const uint8_t* skip_plain_ascii(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i amp = _mm_set1_epi8('&');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp));
    const int mask = _mm_movemask_epi8(_mm_or_si128(v, special));  // high bit or special
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if ((word & 0x8080808080808080ull) != 0 || has_byte(word, '<') || has_byte(word, '&')) break;
    p += 8;
  }
  while (p < end && *p < 0x80 && *p != '<' && *p != '&') ++p;
  return p;
}

constexpr uint32_t digit_value(uint8_t c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

}  // namespace

Converter::Converter(const CodePageTable& table, bool raw_bytes)
    : table_(table), raw_bytes_(raw_bytes) {
  for (int b = 0; b < 256; ++b) {
    auto& entry = utf8_[b];
    if (raw_bytes_ || b == '\n') {
      entry = {1, static_cast<uint8_t>(b), 0, 0};
    } else {
      entry[0] = static_cast<uint8_t>(lex::OutputWriter::encode_utf8(table_[b], &entry[1]));
    }
  }
  // Read off the automaton: after which second bytes the first byte alone
  // is the byte rule's match (two table lookups per pair, for the few bytes
  // that are not solo).
  const uint32_t entry = kTables.entry[INITIAL];
  for (int b = 0; b < 256; ++b) {
    if (kTables.solo[(INITIAL << 8) + b] != 0) continue;
    const uint32_t first = kTables.next[entry + kTables.byte_class[b]];
    const int rule = kTables.info[first >> kTables.shift] & lex::kAcceptRule;
    const lex::Step& step = kRules[rule - 1].action.steps[0];
    if (step.op != lex::Op::kCustom || step.arg != kMapByte) continue;
    for (int c = 0; c < 256; ++c) alone_[b][c] = kTables.next[first + kTables.byte_class[c]] == 0;
  }
}

void Converter::convert(std::FILE* input, lex::OutputWriter& out) {
  lex::Scanner<Converter> scanner(kTables, kRules, *this, out);
  scanner.run(input, INITIAL);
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
  const uint8_t* start = p;
  while (p < end) {
    // A run of ASCII other than '<' and '&' is copied as it is.
    const uint8_t* run = p;
    p = skip_plain_ascii(p, end);
    if (p > run) out.write(run, static_cast<size_t>(p - run));
    // Then bytes through the table, up to the next plain ASCII byte.
    while (p < end && *p >= 0x80 && (solo[*p] & lex::kSoloRule) != 0) {
      map_byte(*p, out);
      ++p;
    }
    // '<' or '&' that nothing longer can start with here.
    if (p < end && (solo[*p] & lex::kSoloRule) == 0) {
      if (end - p < 2 || !alone_[p[0]][p[1]]) break;
      map_byte(*p, out);
      ++p;
    }
  }
  return static_cast<size_t>(p - start);
}

}  // namespace recodex
