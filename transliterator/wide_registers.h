// SPDX-License-Identifier: MIT
// What the files built for 32-byte AVX2 registers share (span_masks_avx2.cc,
// span_writer_avx2.cc): constant rows and a few register helpers. Every
// helper carries the target attribute and is always inlined, so that
// nothing outside those files is compiled for AVX2; include this only there.
#pragma once

#include <immintrin.h>

#include <array>
#include <cstdint>

namespace kirilex::detail {

// The 32 copies of each byte, one row of memory per constant
// (span_masks_avx2.cc). The rows are neither const nor internal, so that
// the compiler cannot build them in a register instead (three
// instructions each): each compare reads its row as an operand.
struct Splat {
  alignas(32) uint8_t bytes[32];
};
extern std::array<Splat, 256> splat_rows;

#define KIRILEX_WIDE [[gnu::target("avx2"), gnu::always_inline]] inline

KIRILEX_WIDE __m256i load(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
// A row of 32 bytes from a table aligned to 32.
KIRILEX_WIDE __m256i row(const uint8_t* table) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(table));
}
template <int kByte>
KIRILEX_WIDE __m256i bytes() {
  static_assert(kByte >= 0 && kByte < 256);
  return row(splat_rows[kByte].bytes);
}
template <int kByte>
KIRILEX_WIDE __m256i is(__m256i x) {
  return _mm256_cmpeq_epi8(x, bytes<kByte>());
}
KIRILEX_WIDE __m256i either(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
KIRILEX_WIDE __m256i both(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
KIRILEX_WIDE uint32_t mask(__m256i x) { return static_cast<uint32_t>(_mm256_movemask_epi8(x)); }

}  // namespace kirilex::detail
