// SPDX-License-Identifier: MIT
// Classifying 64 bytes for a plain span: bit i of `stops` when the pair at
// i, i + 1 stops the span, bit i of `digraphs` when a digraph may start at
// i. One kernel per instruction set, the same result from each; the level
// is chosen once at start-up (simd_level.h). SSE2 (and AVX2, which has no
// better way), and WebAssembly's simd128 likewise, keep the scalar loads
// and make the masks eight bytes at a time: a byte shuffle looks up sixteen
// entries, so one exact lookup of 256 would take sixteen of them, more than
// two loads per byte.
#pragma once

#include <cstdint>

#include "core/runtime/tables.h"

namespace lex {

struct PlainMasks {
  uint64_t stops = 0;
  uint64_t digraphs = 0;
};

// Reads the 65 bytes from p.
using PlainClassifier = PlainMasks (*)(const PlainSpanTables& t, const uint8_t* p);

PlainMasks plain_classify_scalar(const PlainSpanTables& t, const uint8_t* p);
#if defined(LEX_SIMD_X86)
PlainMasks plain_classify_sse2(const PlainSpanTables& t, const uint8_t* p);
PlainMasks plain_classify_avx512(const PlainSpanTables& t, const uint8_t* p);
#endif
#if defined(LEX_SIMD_WASM)
PlainMasks plain_classify_simd128(const PlainSpanTables& t, const uint8_t* p);
#endif

// The kernel of the level in use.
PlainClassifier plain_classifier();

}  // namespace lex
