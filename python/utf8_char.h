// SPDX-License-Identifier: MIT
// One UTF-8 character of two bytes or more, read with the checks of a
// strict decoder: the step that every level of unicode_kernels.h takes
// where its faster loops do not apply.
#pragma once

#include <cstddef>
#include <cstdint>

namespace serbian_filters::python {

inline bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Decodes one code point of two or more bytes at `in` (its lead at least
// 0x80) into `c` and returns its length, or 0 where the bytes are no valid
// UTF-8.
inline ptrdiff_t decode_one(const uint8_t* in, const uint8_t* end, uint32_t& c) {
  const uint8_t lead = *in;
  const ptrdiff_t left = end - in;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) {
    if (left < 2 || !is_continuation(in[1])) return 0;
    c = (uint32_t(lead & 0x1F) << 6) | (in[1] & 0x3F);
    return 2;
  }
  if (lead < 0xF0) {
    if (left < 3 || !is_continuation(in[1]) || !is_continuation(in[2])) return 0;
    if ((lead == 0xE0 && in[1] < 0xA0) || (lead == 0xED && in[1] >= 0xA0)) return 0;
    c = (uint32_t(lead & 0x0F) << 12) | (uint32_t(in[1] & 0x3F) << 6) | (in[2] & 0x3F);
    return 3;
  }
  if (lead > 0xF4 || left < 4 || !is_continuation(in[1]) || !is_continuation(in[2]) ||
      !is_continuation(in[3]))
    return 0;
  if ((lead == 0xF0 && in[1] < 0x90) || (lead == 0xF4 && in[1] >= 0x90)) return 0;
  c = (uint32_t(lead & 0x07) << 18) | (uint32_t(in[1] & 0x3F) << 12) |
      (uint32_t(in[2] & 0x3F) << 6) | (in[3] & 0x3F);
  return 4;
}

}  // namespace serbian_filters::python
