// SPDX-License-Identifier: MIT
// The loops between code units and UTF-8 with 64-byte registers (AVX-512
// with VBMI2), unicode_kernels.h. Encoding takes 64 ASCII units at a time,
// else sixteen code points at a time: each one's form of one to four bytes
// in a 32-bit lane, compressed to the bytes that count. Decoding takes 64
// ASCII bytes at a time, else the characters that start among 32 bytes,
// each of one to three bytes read from the three bytes at its start and
// checked in the register, compressed to one unit each; a stretch with a
// character of four bytes goes one character at a time.
// GCC 12 reports its own intrinsics as reading undefined registers (its
// bug 105593, in the headers' unmasked forms); nothing else is silenced.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include "python/unicode_kernels.h"
#include "python/utf8_char.h"

namespace serbian_filters::python {
namespace {

// The lowest `n` bits (n up to 64).
uint64_t low_bits(size_t n) { return n >= 64 ? ~0ull : (1ull << n) - 1; }

// Shifts, widenings and narrowings of every lane.
__m512i shl32(__m512i x, unsigned n) { return _mm512_maskz_slli_epi32(0xFFFF, x, n); }
__m512i shr32(__m512i x, unsigned n) { return _mm512_maskz_srli_epi32(0xFFFF, x, n); }
__m512i shl16(__m512i x, unsigned n) { return _mm512_maskz_slli_epi16(~0u, x, n); }
__m512i widen8to16(__m256i x) { return _mm512_maskz_cvtepu8_epi16(~0u, x); }
__m512i widen8to32(__m128i x) { return _mm512_maskz_cvtepu8_epi32(0xFFFF, x); }
__m512i widen16to32(__m256i x) { return _mm512_maskz_cvtepu16_epi32(0xFFFF, x); }
__m256i narrow16to8(__m512i x) { return _mm512_maskz_cvtepi16_epi8(~0u, x); }
__m128i narrow32to8(__m512i x) { return _mm512_maskz_cvtepi32_epi8(0xFFFF, x); }
__m256i low_half(__m512i x) { return _mm512_castsi512_si256(x); }
__m256i high_half(__m512i x) { return _mm512_maskz_extracti64x4_epi64(0xFF, x, 1); }

// --------------------------------------------------------------- encoding

size_t size1(const uint8_t* in, size_t n) {
  size_t size = n;
  for (size_t i = 0; i < n; i += 64) {
    const __m512i units = _mm512_maskz_loadu_epi8(low_bits(n - i), in + i);
    size += _mm_popcnt_u64(_mm512_movepi8_mask(units));
  }
  return size;
}

size_t size2(const uint16_t* in, size_t n) {
  size_t size = n;
  for (size_t i = 0; i < n; i += 32) {
    const __m512i units = _mm512_maskz_loadu_epi16(static_cast<__mmask32>(low_bits(n - i)), in + i);
    size += _mm_popcnt_u32(_mm512_cmpge_epu16_mask(units, _mm512_set1_epi16(0x80))) +
            _mm_popcnt_u32(_mm512_cmpge_epu16_mask(units, _mm512_set1_epi16(0x800)));
  }
  return size;
}

size_t size4(const uint32_t* in, size_t n) {
  size_t size = n;
  for (size_t i = 0; i < n; i += 16) {
    const __m512i units = _mm512_maskz_loadu_epi32(static_cast<__mmask16>(low_bits(n - i)), in + i);
    size += _mm_popcnt_u32(_mm512_cmpge_epu32_mask(units, _mm512_set1_epi32(0x80))) +
            _mm_popcnt_u32(_mm512_cmpge_epu32_mask(units, _mm512_set1_epi32(0x800))) +
            _mm_popcnt_u32(_mm512_cmpge_epu32_mask(units, _mm512_set1_epi32(0x10000)));
  }
  return size;
}

// Stores the UTF-8 forms of the code points in the lanes `lanes` of `c`
// (no surrogate among them) at `out`, 64 bytes whatever they take, and
// returns the end of the forms.
char* put16(__m512i c, __mmask16 lanes, char* out) {
  const __m512i six = _mm512_set1_epi32(0x3F), tail = _mm512_set1_epi32(0x80);
  const __m512i last = _mm512_or_si512(_mm512_and_si512(c, six), tail);
  const __m512i middle = _mm512_or_si512(_mm512_and_si512(shr32(c, 6), six), tail);
  const __m512i high = _mm512_or_si512(_mm512_and_si512(shr32(c, 12), six), tail);
  const __m512i two =
      _mm512_or_si512(_mm512_or_si512(shr32(c, 6), _mm512_set1_epi32(0xC0)), shl32(last, 8));
  const __m512i three = _mm512_or_si512(_mm512_or_si512(shr32(c, 12), _mm512_set1_epi32(0xE0)),
                                        _mm512_or_si512(shl32(middle, 8), shl32(last, 16)));
  const __m512i four = _mm512_or_si512(
      _mm512_or_si512(_mm512_or_si512(shr32(c, 18), _mm512_set1_epi32(0xF0)), shl32(high, 8)),
      _mm512_or_si512(shl32(middle, 16), shl32(last, 24)));
  const __mmask16 below_plane = _mm512_cmplt_epu32_mask(c, _mm512_set1_epi32(0x10000));
  const __mmask16 below_two = _mm512_cmplt_epu32_mask(c, _mm512_set1_epi32(0x800));
  const __mmask16 ascii = _mm512_cmplt_epu32_mask(c, _mm512_set1_epi32(0x80));
  __m512i form = _mm512_mask_mov_epi32(four, below_plane, three);
  form = _mm512_mask_mov_epi32(form, below_two, two);
  form = _mm512_mask_mov_epi32(form, ascii, c);
  // The bytes of each form: all four, three, two or one.
  __m512i keep =
      _mm512_mask_mov_epi32(_mm512_set1_epi32(-1), below_plane, _mm512_set1_epi32(0x00FFFFFF));
  keep = _mm512_mask_mov_epi32(keep, below_two, _mm512_set1_epi32(0x0000FFFF));
  keep = _mm512_maskz_mov_epi32(lanes, _mm512_mask_mov_epi32(keep, ascii, _mm512_set1_epi32(0xFF)));
  const __mmask64 bytes = _mm512_test_epi8_mask(keep, keep);
  _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(bytes, form));
  return out + _mm_popcnt_u64(bytes);
}

// Whether a lane of `lanes` in `c` holds a surrogate.
bool has_surrogate(__m512i c, __mmask16 lanes) {
  return _mm512_mask_cmpeq_epi32_mask(lanes, _mm512_and_si512(c, _mm512_set1_epi32(~0x7FF)),
                                      _mm512_set1_epi32(0xD800)) != 0;
}

char* encode1(const uint8_t* in, size_t n, char* out) {
  size_t i = 0;
  for (; n - i >= 64; i += 64) {
    const __m512i block = _mm512_loadu_si512(in + i);
    if (_mm512_movepi8_mask(block) == 0) {
      _mm512_storeu_si512(out, block);
      out += 64;
      continue;
    }
    for (size_t k = 0; k < 64; k += 16)
      out = put16(widen8to32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + k))), 0xFFFF,
                  out);
  }
  for (; i < n; i += 16) {
    const __mmask16 lanes = static_cast<__mmask16>(low_bits(n - i));
    const __m512i units = _mm512_maskz_loadu_epi8(lanes, in + i);
    out = put16(widen8to32(_mm512_castsi512_si128(units)), lanes, out);
  }
  return out;
}

char* encode2(const uint16_t* in, size_t n, char* out) {
  for (size_t i = 0; i < n; i += 32) {
    const __mmask32 lanes = static_cast<__mmask32>(low_bits(n - i));
    const __m512i units = _mm512_maskz_loadu_epi16(lanes, in + i);
    if (_mm512_test_epi16_mask(units, _mm512_set1_epi16(static_cast<short>(0xFF80))) == 0) {
      _mm512_mask_storeu_epi8(out, lanes, _mm512_castsi256_si512(narrow16to8(units)));
      out += _mm_popcnt_u32(lanes);
      continue;
    }
    for (int half = 0; half < 2; ++half) {
      const __mmask16 some = static_cast<__mmask16>(lanes >> (16 * half));
      if (some == 0) break;
      const __m512i c = widen16to32(half == 0 ? low_half(units) : high_half(units));
      if (has_surrogate(c, some)) return nullptr;
      out = put16(c, some, out);
    }
  }
  return out;
}

char* encode4(const uint32_t* in, size_t n, char* out) {
  for (size_t i = 0; i < n; i += 16) {
    const __mmask16 lanes = static_cast<__mmask16>(low_bits(n - i));
    const __m512i c = _mm512_maskz_loadu_epi32(lanes, in + i);
    if (_mm512_test_epi32_mask(c, _mm512_set1_epi32(~0x7F)) == 0) {
      _mm512_mask_storeu_epi8(out, lanes, _mm512_castsi128_si512(narrow32to8(c)));
      out += _mm_popcnt_u32(lanes);
      continue;
    }
    if (has_surrogate(c, lanes)) return nullptr;
    out = put16(c, lanes, out);
  }
  return out;
}

// --------------------------------------------------------------- decoding

Utf8Shape measure(const uint8_t* in, size_t size) {
  __m512i largest = _mm512_setzero_si512();
  size_t continuation = 0;
  for (size_t i = 0; i < size; i += 64) {
    const __m512i block = _mm512_maskz_loadu_epi8(low_bits(size - i), in + i);
    largest = _mm512_max_epu8(largest, block);
    const __m512i top = _mm512_and_si512(block, _mm512_set1_epi8(static_cast<char>(0xC0)));
    continuation +=
        _mm_popcnt_u64(_mm512_cmpeq_epi8_mask(top, _mm512_set1_epi8(static_cast<char>(0x80))));
  }
  Utf8Shape shape;
  shape.length = size - continuation;
  auto any_from = [&](int byte) {
    return _mm512_cmpge_epu8_mask(largest, _mm512_set1_epi8(static_cast<char>(byte))) != 0;
  };
  shape.max_char = any_from(0xF0)   ? 0x10FFFF
                   : any_from(0xC4) ? 0xFFFF
                   : any_from(0x80) ? 0xFF
                                    : 0x7F;
  return shape;
}

// The 32 bytes at `in` from `skip` on, as words; none from the end of the
// `available` bytes on.
__m512i load_words(const uint8_t* in, size_t available, size_t skip) {
  const uint64_t lanes =
      available > skip ? low_bits(available - skip < 32 ? available - skip : 32) : 0;
  return widen8to16(_mm512_castsi512_si256(_mm512_maskz_loadu_epi8(lanes, in + skip)));
}

// Stores the first `count` words of `units` as Unit at `out`.
template <class Unit>
void store_units(__m512i units, size_t count, Unit* out) {
  if constexpr (sizeof(Unit) == 1) {
    _mm512_mask_storeu_epi8(out, low_bits(count), _mm512_castsi256_si512(narrow16to8(units)));
  } else if constexpr (sizeof(Unit) == 2) {
    _mm512_mask_storeu_epi16(out, static_cast<__mmask32>(low_bits(count)), units);
  } else {
    _mm512_mask_storeu_epi32(out, static_cast<__mmask16>(low_bits(count)),
                             widen16to32(low_half(units)));
    if (count > 16)
      _mm512_mask_storeu_epi32(out + 16, static_cast<__mmask16>(low_bits(count - 16)),
                               widen16to32(high_half(units)));
  }
}

// Stores 64 ASCII bytes as Unit at `out`.
template <class Unit>
void store_ascii(__m512i block, Unit* out) {
  if constexpr (sizeof(Unit) == 1) {
    _mm512_storeu_si512(out, block);
  } else {
    const __m256i low = low_half(block), high = high_half(block);
    if constexpr (sizeof(Unit) == 2) {
      _mm512_storeu_si512(out, widen8to16(low));
      _mm512_storeu_si512(out + 32, widen8to16(high));
    } else {
      _mm512_storeu_si512(out, widen8to32(_mm256_castsi256_si128(low)));
      _mm512_storeu_si512(out + 16, widen8to32(_mm256_extracti128_si256(low, 1)));
      _mm512_storeu_si512(out + 32, widen8to32(_mm256_castsi256_si128(high)));
      _mm512_storeu_si512(out + 48, widen8to32(_mm256_extracti128_si256(high, 1)));
    }
  }
}

enum class Window { kDone, kInvalid, kFourBytes };

// Decodes the characters that start among the next 32 bytes (fewer at the
// end) at `in`, a character's start, and moves `in` and `out` past them.
template <class Unit>
Window decode_window(const uint8_t*& in, const uint8_t* end, Unit*& out, Unit* out_end) {
  const size_t available = static_cast<size_t>(end - in);
  const size_t n = available < 32 ? available : 32;
  const __mmask32 lanes = static_cast<__mmask32>(low_bits(n));
  __m512i b0, b1, b2;
  if (available >= 34) {
    b0 = widen8to16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)));
    b1 = widen8to16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 1)));
    b2 = widen8to16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2)));
  } else {
    b0 = load_words(in, available, 0);
    b1 = load_words(in, available, 1);
    b2 = load_words(in, available, 2);
  }
  auto top_is = [](__m512i b, int mask, int value) {
    return _mm512_cmpeq_epi16_mask(_mm512_and_si512(b, _mm512_set1_epi16(static_cast<short>(mask))),
                                   _mm512_set1_epi16(static_cast<short>(value)));
  };
  const __mmask32 cont0 = lanes & top_is(b0, 0xC0, 0x80), cont1 = top_is(b1, 0xC0, 0x80),
                  cont2 = top_is(b2, 0xC0, 0x80);
  const __mmask32 lead2 = lanes & top_is(b0, 0xE0, 0xC0), lead3 = lanes & top_is(b0, 0xF0, 0xE0);
  if ((lanes & _mm512_cmpge_epu16_mask(b0, _mm512_set1_epi16(0xF0))) != 0)
    return Window::kFourBytes;
  const __mmask32 overlong2 = lead2 & _mm512_cmplt_epu16_mask(b0, _mm512_set1_epi16(0xC2));
  const __m512i six = _mm512_set1_epi16(0x3F);
  const __m512i low1 = _mm512_and_si512(b1, six);
  const __m512i two =
      _mm512_or_si512(shl16(_mm512_and_si512(b0, _mm512_set1_epi16(0x1F)), 6), low1);
  __m512i units = _mm512_mask_mov_epi16(b0, lead2, two);
  if (lead3 == 0) {
    // Characters of one and two bytes only (most windows of Cyrillic text).
    if ((lead2 & ~cont1) | overlong2 | (cont0 & ~(lead2 << 1))) return Window::kInvalid;
  } else {
    const __mmask32 leads = lead2 | lead3;
    const __mmask32 overlong3 = lead3 & _mm512_cmpeq_epi16_mask(b0, _mm512_set1_epi16(0xE0)) &
                                _mm512_cmplt_epu16_mask(b1, _mm512_set1_epi16(0xA0));
    const __mmask32 surrogate = lead3 & _mm512_cmpeq_epi16_mask(b0, _mm512_set1_epi16(0xED)) &
                                _mm512_cmpge_epu16_mask(b1, _mm512_set1_epi16(0xA0));
    const __mmask32 stray = cont0 & ~((leads << 1) | (lead3 << 2));
    if ((leads & ~cont1) | (lead3 & ~cont2) | overlong2 | overlong3 | surrogate | stray)
      return Window::kInvalid;
    const __m512i three =
        _mm512_or_si512(_mm512_or_si512(shl16(b0, 12), shl16(low1, 6)), _mm512_and_si512(b2, six));
    units = _mm512_mask_mov_epi16(units, lead3, three);
  }
  const __mmask32 chars = lanes & ~cont0;
  if constexpr (sizeof(Unit) == 1) {
    if (_mm512_mask_cmpgt_epu16_mask(chars, units, _mm512_set1_epi16(0xFF)) != 0)
      return Window::kInvalid;
  }
  const size_t count = _mm_popcnt_u32(chars);
  if (static_cast<size_t>(out_end - out) < count) return Window::kInvalid;
  store_units(_mm512_maskz_compress_epi16(chars, units), count, out);
  out += count;
  // The bytes of a character that starts in the last two lanes and ends
  // past them (at the end of the text, the checks above have refused it).
  // Read from the bytes themselves rather than the masks, so that the next
  // window's place does not wait for the registers.
  size_t over = 0;
  if (n == 32) {
    const uint32_t last = in[31], before = in[30];
    over = (last >= 0xC0) + (last >= 0xE0) + ((before & 0xF0) == 0xE0);
  }
  in += n + over;
  return Window::kDone;
}

template <class Unit>
bool decode(const uint8_t* in, size_t size, Unit* out, size_t units) {
  constexpr uint32_t max_char = sizeof(Unit) == 1 ? 0xFF : sizeof(Unit) == 2 ? 0xFFFF : 0x10FFFF;
  const uint8_t* const end = in + size;
  Unit* const out_end = out + units;
  while (in < end) {
    if (end - in >= 64 && out_end - out >= 64) {
      const __m512i block = _mm512_loadu_si512(in);
      if (_mm512_movepi8_mask(block) == 0) {
        store_ascii(block, out);
        in += 64;
        out += 64;
        continue;
      }
    }
    switch (decode_window(in, end, out, out_end)) {
      case Window::kDone:
        continue;
      case Window::kInvalid:
        return false;
      case Window::kFourBytes:
        break;
    }
    // A character of four bytes among the next 32: one at a time past them.
    for (const uint8_t* const stop = in + 32 < end ? in + 32 : end; in < stop;) {
      uint32_t c = *in;
      const ptrdiff_t length = c < 0x80 ? 1 : decode_one(in, end, c);
      if (length == 0 || c > max_char || out == out_end) return false;
      *out++ = static_cast<Unit>(c);
      in += length;
    }
  }
  return out == out_end;
}

}  // namespace

const UnicodeKernels kUnicodeAvx512 = {
    size1,   size2,   size4,           encode1,          encode2,
    encode4, measure, decode<uint8_t>, decode<uint16_t>, decode<uint32_t>,
};

}  // namespace serbian_filters::python
