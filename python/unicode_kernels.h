// SPDX-License-Identifier: MIT
// The loops between a str's code units (one, two or four bytes a unit)
// and UTF-8, one set per instruction-set level, the same results from
// each: the module takes the set of the level chosen at start-up
// (lex::simd_level(), LEX_SIMD), tests take every set the processor has.
// Nothing here needs the interpreter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/runtime/simd_level.h"

namespace serbian_filters::python {

// What a valid UTF-8 text needs of a str: its length in code points (its
// bytes less the continuation bytes, 10xxxxxx) and the range of its largest
// code point, which its largest byte tells: below 0x80 ASCII (0x7F), below
// 0xC4 (only leads C2 and C3) Latin-1 (0xFF), below 0xF0 the basic plane
// (0xFFFF), else beyond it (0x10FFFF).
struct Utf8Shape {
  size_t length = 0;
  uint32_t max_char = 0x7F;
};

// The room that encode1, encode2 and encode4 need past the UTF-8 form they
// write: a block that the vector loops may store beyond its end.
constexpr size_t kEncodeSlack = 64;

struct UnicodeKernels {
  // The length of the UTF-8 form of `n` code units at `in`, a surrogate
  // counted as three bytes.
  size_t (*size1)(const uint8_t* in, size_t n);
  size_t (*size2)(const uint16_t* in, size_t n);
  size_t (*size4)(const uint32_t* in, size_t n);
  // Write the UTF-8 form of `n` code units at `in` to `out` and return the
  // end of what they wrote; encode2 and encode4 return null at a surrogate
  // (U+D800 to U+DFFF), which UTF-8 cannot hold. `out` has room for the
  // form (size1, size2, size4) and kEncodeSlack bytes more.
  char* (*encode1)(const uint8_t* in, size_t n, char* out);
  char* (*encode2)(const uint16_t* in, size_t n, char* out);
  char* (*encode4)(const uint32_t* in, size_t n, char* out);
  // The shape of the `size` bytes at `in`, valid UTF-8 or not.
  Utf8Shape (*measure)(const uint8_t* in, size_t size);
  // Write the code points of the `size` bytes of UTF-8 at `in` to the
  // `units` units at `out`, which is exactly as many as they hold, and
  // nothing beyond them. False where the bytes are no valid UTF-8 (as a
  // strict decoder takes it: no overlong form, no surrogate, nothing past
  // U+10FFFF), a code point does not fit a unit, or the code points are
  // not `units` many; `out` is then left in any state.
  bool (*decode1)(const uint8_t* in, size_t size, uint8_t* out, size_t units);
  bool (*decode2)(const uint8_t* in, size_t size, uint16_t* out, size_t units);
  bool (*decode4)(const uint8_t* in, size_t size, uint32_t* out, size_t units);
};

extern const UnicodeKernels kUnicodeScalar;
#if defined(FILTERS_UNICODE_AVX512)
extern const UnicodeKernels kUnicodeAvx512;
#endif

// The set for `level`: the widest this build has at or below it.
const UnicodeKernels& unicode_kernels(lex::SimdLevel level);

}  // namespace serbian_filters::python
