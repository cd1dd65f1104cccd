// SPDX-License-Identifier: MIT
// A token's output packed into one word, as the tables hold it for the fast
// paths (a span's forms and digraphs, memo_first, rule_output) and as the
// quick actions keep an emitted code point: up to three bytes from the low
// end, their count in bits 24-31. One store of four bytes writes it, and the
// count says how many of them count.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/output.h"

namespace lex {

struct PackedForm {
  static constexpr size_t kMostBytes = 3;

  uint32_t word = 0;

  // The form of `bytes` (at most kMostBytes of them).
  static constexpr PackedForm of(std::span<const uint8_t> bytes) {
    uint32_t word = static_cast<uint32_t>(bytes.size()) << 24;
    for (size_t i = 0; i < bytes.size(); ++i) word |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return {word};
  }

  // The UTF-8 form of a code point below U+10000.
  static constexpr PackedForm of_code_point(uint32_t v) {
    uint8_t bytes[4] = {};
    return of({bytes, OutputWriter::encode_utf8(v, bytes)});
  }

  constexpr size_t length() const { return word >> 24; }

  // Stores four bytes at d, which has room for them, and returns the end
  // of those that count. The word is read once: the byte stores could
  // change it, for all the compiler knows, and it would be read again.
  uint8_t* put(uint8_t* d) const {
    const uint32_t form = word;
    store(d, form);
    return d + (form >> 24);
  }

  // The four bytes of a form word at d, its bytes first.
  static void store(uint8_t* d, uint32_t word) {
    if constexpr (std::endian::native != std::endian::little) word = __builtin_bswap32(word);
    std::memcpy(d, &word, 4);
  }
};

// The same for a form word of the tables: stores it at d and moves d past
// the bytes that count.
inline void put_form(uint8_t*& d, uint32_t form) {
  PackedForm::store(d, form);
  d += form >> 24;
}

}  // namespace lex
