// SPDX-License-Identifier: MIT
// The loops between code units and UTF-8 that build anywhere
// (unicode_kernels.h): eight ASCII bytes, or four ASCII code units, at a
// time, and four letters of two bytes (a word of Cyrillic) at a time; the
// rest one code point at a time, with the checks of a strict UTF-8
// decoder.
#include <cstring>

#include "python/unicode_kernels.h"
#include "python/utf8_char.h"

namespace serbian_filters::python {
namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t load64(const void* from) {
  uint64_t word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

// --------------------------------------------------------------- encoding

size_t size1(const uint8_t* in, size_t n) {
  size_t size = n;
  for (size_t i = 0; i < n; ++i) size += in[i] >= 0x80;
  return size;
}

size_t size2(const uint16_t* in, size_t n) {
  size_t size = n;
  for (size_t i = 0; i < n; ++i) size += (in[i] >= 0x80) + (in[i] >= 0x800);
  return size;
}

size_t size4(const uint32_t* in, size_t n) {
  size_t size = n;
  for (size_t i = 0; i < n; ++i) size += (in[i] >= 0x80) + (in[i] >= 0x800) + (in[i] >= 0x10000);
  return size;
}

char* put_two(char* out, uint32_t c) {
  out[0] = static_cast<char>(0xC0 | (c >> 6));
  out[1] = static_cast<char>(0x80 | (c & 0x3F));
  return out + 2;
}

char* put_three(char* out, uint32_t c) {
  out[0] = static_cast<char>(0xE0 | (c >> 12));
  out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
  return out + 3;
}

char* encode1(const uint8_t* in, size_t length, char* out) {
  const uint8_t* const end = in + length;
  while (in < end) {
    if (end - in >= 8 && (load64(in) & kHighBits) == 0) {
      std::memcpy(out, in, 8);
      in += 8;
      out += 8;
    } else if (*in < 0x80) {
      *out++ = static_cast<char>(*in++);
    } else {
      out = put_two(out, *in++);
    }
  }
  return out;
}

// Writes one byte past what it returns.
char* encode2(const uint16_t* in, size_t length, char* out) {
  const uint16_t* const end = in + length;
  while (in < end) {
    if (end - in >= 4) {
      constexpr uint64_t kLanes = 0x0001000100010001ull;
      const uint64_t units = load64(in);
      if ((units & (0xFF80 * kLanes)) == 0) {
        for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(units >> (16 * i));
        in += 4;
        out += 4;
        continue;
      }
      // Four of two bytes each, 0x80 to 0x7FF (a word of Cyrillic letters).
      if ((units & (0xF800 * kLanes)) == 0 && (((units & (0x0780 * kLanes)) + 0x7F80 * kLanes) &
                                               (0x8000 * kLanes)) == 0x8000 * kLanes) {
        for (int i = 0; i < 4; ++i)
          out = put_two(out, static_cast<uint32_t>(units >> (16 * i)) & 0x7FF);
        in += 4;
        continue;
      }
    }
    const uint32_t c = *in++;
    if (c < 0x800) {
      // One byte or two, without a branch on which.
      const uint32_t two = c >= 0x80;
      out[0] = static_cast<char>(two ? 0xC0 | (c >> 6) : c);
      out[1] = static_cast<char>(0x80 | (c & 0x3F));
      out += 1 + two;
    } else if ((c & 0xF800) == 0xD800) {
      return nullptr;
    } else {
      out = put_three(out, c);
    }
  }
  return out;
}

char* encode4(const uint32_t* in, size_t length, char* out) {
  for (const uint32_t* const end = in + length; in < end; ++in) {
    const uint32_t c = *in;
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
      out = put_two(out, c);
    } else if (c < 0x10000) {
      if ((c & 0xF800) == 0xD800) return nullptr;
      out = put_three(out, c);
    } else {
      out[0] = static_cast<char>(0xF0 | (c >> 18));
      out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out[3] = static_cast<char>(0x80 | (c & 0x3F));
      out += 4;
    }
  }
  return out;
}

// --------------------------------------------------------------- decoding

// The number of bytes of `word` whose top bit is set, in `flags`, which
// has no other bits.
size_t count_flags(uint64_t flags) {
  return static_cast<size_t>(((flags >> 7) * 0x0101010101010101ull) >> 56);
}

Utf8Shape measure(const uint8_t* in, size_t size) {
  size_t continuation = 0;
  uint64_t high = 0;        // bytes from 0x80
  uint64_t past_latin = 0;  // bytes from 0xC4: 11xxxxxx with one of bits 5 to 2
  uint64_t astral = 0;      // bytes from 0xF0: 1111xxxx
  const uint8_t* const end = in + size;
  auto take = [&](uint64_t word) {
    const uint64_t top = word & kHighBits;
    if (top == 0) return;
    high |= top;
    continuation += count_flags(top & ~(word << 1));
    const uint64_t lead = top & (word << 1);
    past_latin |= lead & ((word << 2) | (word << 3) | (word << 4) | (word << 5));
    astral |= lead & (word << 2) & (word << 3);
  };
  for (; end - in >= 8; in += 8) take(load64(in));
  if (in < end) {
    uint64_t word = 0;
    std::memcpy(&word, in, static_cast<size_t>(end - in));
    take(word);
  }
  Utf8Shape shape;
  shape.length = size - continuation;
  shape.max_char = astral ? 0x10FFFF : past_latin ? 0xFFFF : high ? 0xFF : 0x7F;
  return shape;
}

// Whether the eight bytes of `word` are four characters of two bytes each,
// their leads from 0xC2 (a word of Cyrillic letters): each lead 110xxxxx
// with one of bits 4 to 1 set, each second byte 10xxxxxx.
bool is_four_pairs(uint64_t word) {
  constexpr uint64_t kLanes = 0x0001000100010001ull;
  if ((word & (0xC0E0 * kLanes)) != 0x80C0 * kLanes) return false;
  return (((word & (0x001E * kLanes)) + 0x00FF * kLanes) & (0x0100 * kLanes)) == 0x0100 * kLanes;
}

// decode1, decode2 and decode4: each code point takes one byte that is no
// continuation byte. ASCII and two-byte sequences (Cyrillic among them) mixed
// take no branch that depends on which comes next.
template <class Unit>
bool decode(const uint8_t* in, size_t size, Unit* out, size_t units) {
  constexpr uint32_t max_char = sizeof(Unit) == 1 ? 0xFF : sizeof(Unit) == 2 ? 0xFFFF : 0x10FFFF;
  Unit* const out_end = out + units;
  const uint8_t* const end = in + size;
  while (end - in >= 2) {
    if (end - in >= 8 && out_end - out >= 8) {
      const uint64_t word = load64(in);
      if ((word & kHighBits) == 0) {
        for (int i = 0; i < 8; ++i) out[i] = static_cast<Unit>(in[i]);
        in += 8;
        out += 8;
        continue;
      }
      // In units of one byte, only leads C2 and C3 (bits 4 to 2 clear).
      constexpr uint64_t kLeadsPastLatin = 0x001C001C001C001Cull;
      if (is_four_pairs(word) && (sizeof(Unit) > 1 || (word & kLeadsPastLatin) == 0)) {
        for (int i = 0; i < 4; ++i) {
          const uint32_t pair = static_cast<uint32_t>(word >> (16 * i));
          out[i] = static_cast<Unit>(((pair & 0x1F) << 6) | ((pair >> 8) & 0x3F));
        }
        in += 8;
        out += 4;
        continue;
      }
    }
    const uint32_t byte = in[0];
    if (byte < 0xE0) {
      const uint32_t next = in[1];
      const uint32_t two = byte >> 7;
      const uint32_t pair = ((byte & 0x1F) << 6) | (next & 0x3F);
      const uint32_t choose = 0u - two;  // all ones for a pair
      const uint32_t c = (byte & ~choose) | (pair & choose);
      const uint32_t bad = two & ((byte < 0xC2) | ((next & 0xC0) != 0x80) | (c > max_char));
      if (bad != 0 || out == out_end) return false;
      *out++ = static_cast<Unit>(c);
      in += 1 + two;
      continue;
    }
    uint32_t c = 0;
    const ptrdiff_t length = decode_one(in, end, c);
    if (length == 0 || c > max_char || out == out_end) return false;
    *out++ = static_cast<Unit>(c);
    in += length;
  }
  if (in < end) {
    if (*in >= 0x80 || out == out_end) return false;
    *out++ = *in;
  }
  return out == out_end;
}

}  // namespace

const UnicodeKernels kUnicodeScalar = {
    size1,   size2,   size4,           encode1,          encode2,
    encode4, measure, decode<uint8_t>, decode<uint16_t>, decode<uint32_t>,
};

}  // namespace serbian_filters::python
