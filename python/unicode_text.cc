// SPDX-License-Identifier: MIT
// Python str to UTF-8 and back (unicode_text.h). The loops take eight
// ASCII bytes, or four ASCII code units, at a time; the rest one code
// point at a time, with the checks of a strict UTF-8 decoder.
#include "python/unicode_text.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <cstring>

#include "python/unlocked.h"

namespace serbian_filters::python {
namespace {

namespace py = pybind11;

constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t load64(const void* from) {
  uint64_t word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

// --------------------------------------------------------------- encoding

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

char* encode_ucs1(const uint8_t* in, Py_ssize_t length, char* out) {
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

// Null at a surrogate. Writes one byte past what it returns.
char* encode_ucs2(const uint16_t* in, Py_ssize_t length, char* out) {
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

char* encode_ucs4(const uint32_t* in, Py_ssize_t length, char* out) {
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

// What a valid UTF-8 text needs of a str: its length in code points (its
// bytes less the continuation bytes, 10xxxxxx) and the range of its largest
// code point, which its lead bytes tell: none ASCII, none from 0xC4 (only
// C2 and C3) Latin-1, none from 0xF0 the basic plane, else beyond it.
struct Shape {
  Py_ssize_t length = 0;
  Py_UCS4 max_char = 0x7F;
};

// The number of bytes of `word` whose top bit is set, in `flags`, which
// has no other bits.
size_t count_flags(uint64_t flags) {
  return static_cast<size_t>(((flags >> 7) * 0x0101010101010101ull) >> 56);
}

Shape measure(const uint8_t* in, size_t size) {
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
  Shape shape;
  shape.length = static_cast<Py_ssize_t>(size - continuation);
  shape.max_char = astral ? 0x10FFFF : past_latin ? 0xFFFF : high ? 0xFF : 0x7F;
  return shape;
}

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Decodes one code point of two or more bytes at `in` (its lead at least
// 0x80) into `c` and returns its length, or 0 where the bytes are no valid
// UTF-8.
ptrdiff_t decode_one(const uint8_t* in, const uint8_t* end, uint32_t& c) {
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

// Whether the eight bytes of `word` are four characters of two bytes each,
// their leads from 0xC2 (a word of Cyrillic letters): each lead 110xxxxx
// with one of bits 4 to 1 set, each second byte 10xxxxxx.
bool is_four_pairs(uint64_t word) {
  constexpr uint64_t kLanes = 0x0001000100010001ull;
  if ((word & (0xC0E0 * kLanes)) != 0x80C0 * kLanes) return false;
  return (((word & (0x001E * kLanes)) + 0x00FF * kLanes) & (0x0100 * kLanes)) == 0x0100 * kLanes;
}

// Writes the code points of `in` into `out`, which holds as many as
// measure() counted: each one takes one byte that is no continuation byte.
// False where the text is no valid UTF-8 or a code point is out of the
// range of Unit. ASCII and two-byte sequences (Cyrillic among them) mixed
// take no branch that depends on which comes next.
template <class Unit>
bool fill(const uint8_t* in, size_t size, Unit* out, Unit* const out_end, uint32_t max_char) {
  const uint8_t* const end = in + size;
  while (end - in >= 2) {
    if (end - in >= 8) {
      const uint64_t word = load64(in);
      if ((word & kHighBits) == 0) {
        for (int i = 0; i < 8; ++i) out[i] = static_cast<Unit>(in[i]);
        in += 8;
        out += 8;
        continue;
      }
      if (is_four_pairs(word)) {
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

Utf8Text::Utf8Text(PyObject* text) : text_(text) {
  if (!PyUnicode_Check(text))
    throw py::type_error(std::string("text must be str, not ") + Py_TYPE(text)->tp_name);
#if PY_VERSION_HEX < 0x030C0000
  if (PyUnicode_READY(text) != 0) throw py::error_already_set();
#endif
  kind_ = PyUnicode_KIND(text);
  data_ = PyUnicode_DATA(text);
  length_ = PyUnicode_GET_LENGTH(text);
  if (PyUnicode_IS_ASCII(text))
    bytes_ = std::string_view(static_cast<const char*>(data_), static_cast<size_t>(length_));
}

bool Utf8Text::encode() {
  if (PyUnicode_IS_ASCII(text_)) return true;
  const size_t length = static_cast<size_t>(length_);
  char* end = nullptr;
  switch (kind_) {
    case PyUnicode_1BYTE_KIND:
      storage_.reset(new char[2 * length]);
      end = encode_ucs1(static_cast<const uint8_t*>(data_), length_, storage_.get());
      break;
    case PyUnicode_2BYTE_KIND:
      storage_.reset(new char[3 * length + 1]);
      end = encode_ucs2(static_cast<const uint16_t*>(data_), length_, storage_.get());
      break;
    default:
      storage_.reset(new char[4 * length]);
      end = encode_ucs4(static_cast<const uint32_t*>(data_), length_, storage_.get());
      break;
  }
  if (end == nullptr) return false;
  bytes_ = std::string_view(storage_.get(), static_cast<size_t>(end - storage_.get()));
  return true;
}

void Utf8Text::raise_encode_error() const {
  // The interpreter's codec raises the exception that names the surrogate.
  if (PyUnicode_AsUTF8AndSize(text_, nullptr) == nullptr) throw py::error_already_set();
  throw py::value_error("text holds a lone surrogate");
}

PyObject* decode_utf8(std::string_view bytes, const char* errors, bool release_lock) {
  if (bytes.empty()) return PyUnicode_New(0, 0);
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  Shape shape;
  {
    MaybeUnlocked unlocked(release_lock);
    shape = measure(in, bytes.size());
  }
  PyObject* text = PyUnicode_New(shape.length, shape.max_char);
  if (text == nullptr) throw py::error_already_set();
  bool valid;
  {
    MaybeUnlocked unlocked(release_lock);
    switch (PyUnicode_KIND(text)) {
      case PyUnicode_1BYTE_KIND: {
        Py_UCS1* out = PyUnicode_1BYTE_DATA(text);
        if (shape.max_char == 0x7F) {
          std::memcpy(out, in, bytes.size());
          valid = true;
        } else {
          valid = fill(in, bytes.size(), out, out + shape.length, 0xFF);
        }
        break;
      }
      case PyUnicode_2BYTE_KIND: {
        Py_UCS2* out = PyUnicode_2BYTE_DATA(text);
        valid = fill(in, bytes.size(), out, out + shape.length, 0xFFFF);
        break;
      }
      default: {
        Py_UCS4* out = PyUnicode_4BYTE_DATA(text);
        valid = fill(in, bytes.size(), out, out + shape.length, 0x10FFFF);
        break;
      }
    }
  }
  if (valid) return text;
  Py_DECREF(text);
  text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), errors);
  if (text == nullptr) throw py::error_already_set();
  return text;
}

}  // namespace serbian_filters::python
