// SPDX-License-Identifier: MIT
// The plain-span classifier with WebAssembly's simd128, as the SSE2 one: the
// pair test is two table loads per byte, and the sixteen-bit results of
// eight bytes at a time become their two masks with a compare, a narrowing
// and a bitmask.
#include <wasm_simd128.h>

#include "core/runtime/plain_classify.h"

namespace lex {

PlainMasks plain_classify_simd128(const PlainSpanTables& t, const uint8_t* p) {
  alignas(16) uint16_t bits[64];
  const uint16_t* const first = t.first;
  const uint16_t* const second = t.second;
  for (int i = 0; i < 64; ++i) bits[i] = first[p[i]] & second[p[i + 1]];
  const v128_t stop_bits = wasm_i16x8_splat(static_cast<int16_t>(kStopBits));
  const v128_t zero = wasm_i16x8_splat(0);
  PlainMasks masks;
  for (int i = 0; i < 64; i += 16) {
    const v128_t low = wasm_v128_load(bits + i);
    const v128_t high = wasm_v128_load(bits + i + 8);
    // A stop bit: all ones; the narrowing keeps one byte a lane.
    const v128_t stops =
        wasm_i8x16_narrow_i16x8(wasm_i16x8_ne(wasm_v128_and(low, stop_bits), zero),
                                wasm_i16x8_ne(wasm_v128_and(high, stop_bits), zero));
    // The digraph bit is the sign of each lane.
    const v128_t digraph =
        wasm_i8x16_narrow_i16x8(wasm_i16x8_shr(low, 15), wasm_i16x8_shr(high, 15));
    masks.stops |= uint64_t{static_cast<uint16_t>(wasm_i8x16_bitmask(stops))} << i;
    masks.digraphs |= uint64_t{static_cast<uint16_t>(wasm_i8x16_bitmask(digraph))} << i;
  }
  return masks;
}

}  // namespace lex
