// SPDX-License-Identifier: MIT
// The encoding options of recodex and the code page table each one selects.
//
// A table maps every input byte value to a Unicode code point; 0 marks a byte
// that the encoding leaves undefined. Entries 0 to 0x7F equal their byte value
// and every value fits in 16 bits. The tables themselves are generated into
// code_pages.cc by tools/gen_code_pages.py.
#pragma once

#include <array>
#include <cstdint>

namespace recodex {

using CodePageTable = std::array<uint32_t, 256>;

struct Encoding {
  const char* option;          // e.g. "-cp1250", "-latin2"
  const CodePageTable* table;  // aliases of one encoding share one table
  bool raw_bytes;              // true only for "-utf8": input bytes are copied unchanged
};

// Every encoding option, aliases included, in the order in which an argument is
// compared with them.
extern const std::array<Encoding, 28> kEncodings;

}  // namespace recodex
