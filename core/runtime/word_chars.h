// SPDX-License-Identifier: MIT
// Where words start and end: a word is a run of letters, ASCII letters and
// the multi-byte characters that are letters (word_letters.h). A byte that
// is not part of a whole UTF-8 character counts as a letter, so that text
// in another encoding starts no words inside its runs of high bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/runtime/word_letters.h"

namespace lex {

inline bool is_ascii_letter(uint8_t byte) { return static_cast<uint8_t>((byte | 0x20) - 'a') < 26; }

// Whether the code point (0x80 or more) is a letter; those of four bytes
// all are.
inline bool is_letter_code(uint32_t code) {
  return code >= 0x10000 || (kLetterRows[kLetterRow[code >> 6]] >> (code & 63) & 1) != 0;
}

// Whether the character that ends just before p is a letter: a word starts
// at p where it is not. Reads up to four bytes before p.
inline bool letter_before(const uint8_t* p) {
  const uint8_t last = p[-1];
  if (last < 0x80) return is_ascii_letter(last);
  if (last >= 0xC0) return true;  // p is inside a character
  uint32_t code = last & 0x3F;
  for (int k = 2; k <= 4; ++k) {
    const uint8_t byte = p[-k];
    if ((byte & 0xC0) == 0x80) {
      code |= static_cast<uint32_t>(byte & 0x3F) << (6 * (k - 1));
      continue;
    }
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
    if (length != k || byte > 0xF4) return true;
    code |= static_cast<uint32_t>(byte & (0x7F >> k)) << (6 * (k - 1));
    const bool whole = k == 2   ? code >= 0x80
                       : k == 3 ? code >= 0x800 && (code < 0xD800 || code > 0xDFFF)
                                : code >= 0x10000 && code <= 0x10FFFF;
    return !whole || is_letter_code(code);
  }
  return true;
}

// The bytes of the letter at p, with the bytes up to `end` at hand: 0 where
// the character there is no letter; a character cut off at `end` counts as
// one, of the bytes at hand.
inline size_t letter_length(const uint8_t* p, const uint8_t* end) {
  const uint8_t lead = p[0];
  if (lead < 0x80) return is_ascii_letter(lead) ? 1 : 0;
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4) return 1;
  if (end - p < static_cast<ptrdiff_t>(length)) return static_cast<size_t>(end - p);
  uint32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 1;
    code = code << 6 | (p[k] & 0x3F);
  }
  const bool whole = length == 2   ? true
                     : length == 3 ? code >= 0x800 && (code < 0xD800 || code > 0xDFFF)
                                   : code >= 0x10000 && code <= 0x10FFFF;
  return !whole || is_letter_code(code) ? length : 0;
}

}  // namespace lex
