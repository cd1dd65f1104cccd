// SPDX-License-Identifier: MIT
// Writing the tokens of a plain span: each byte's form from the tables (a
// lead byte of a two-byte token writes nothing, its continuation byte the
// token), and each digraph found in it in place of its letters. One kernel
// per instruction set, the same bytes from each; the level is chosen once
// at start-up (simd_level.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/runtime/tables.h"

namespace lex {

// A digraph of the span: where it starts (from the span's start), its
// length in bytes, and its output as in PlainSpanTables::form.
struct PlainDigraph {
  uint32_t at;
  uint32_t length;
  uint32_t form;
};

// Writes the tokens of the `n` bytes at p to d, the `count` digraphs (in
// order, inside the n bytes) in place of their letters, and returns the
// end of what it wrote. May store up to 64 bytes past that end (the span's
// room holds them).
using PlainWriter = uint8_t* (*)(const PlainSpanTables& t, const uint8_t* p, size_t n,
                                 const PlainDigraph* digraphs, size_t count, uint8_t* d);

uint8_t* plain_write_scalar(const PlainSpanTables& t, const uint8_t* p, size_t n,
                            const PlainDigraph* digraphs, size_t count, uint8_t* d);
#if defined(LEX_SIMD_X86)
uint8_t* plain_write_avx512(const PlainSpanTables& t, const uint8_t* p, size_t n,
                            const PlainDigraph* digraphs, size_t count, uint8_t* d);
#endif

// The kernel of the level in use.
PlainWriter plain_writer();

}  // namespace lex
