// SPDX-License-Identifier: MIT
// The Python module's loops between code units and UTF-8 (and the length of
// the UTF-8 form), every instruction-set level the processor has, against
// a plain reference of one code point at a time: random texts of every
// UTF-8 length and every unit size, at every length around the vector
// blocks, with surrogates, and their UTF-8 with invalid forms put in or
// cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/runtime/simd_level.h"
#include "python/unicode_kernels.h"

namespace {

using serbian_filters::python::kEncodeSlack;
using serbian_filters::python::unicode_kernels;
using serbian_filters::python::UnicodeKernels;
using serbian_filters::python::Utf8Shape;

// ------------------------------------------------------------ reference

// The UTF-8 of `text`, or nothing at a surrogate.
std::optional<std::string> reference_encode(const std::vector<uint32_t>& text) {
  std::string out;
  for (uint32_t c : text) {
    if (c >= 0xD800 && c <= 0xDFFF) return std::nullopt;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The code points of `bytes`, or nothing where a strict decoder refuses
// them: the shortest form only, no surrogate, nothing past U+10FFFF.
std::optional<std::vector<uint32_t>> reference_decode(const std::string& bytes) {
  std::vector<uint32_t> text;
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t lead = static_cast<uint8_t>(bytes[i]);
    const size_t length = lead < 0x80   ? 1
                          : lead < 0xC0 ? 0
                          : lead < 0xE0 ? 2
                          : lead < 0xF0 ? 3
                          : lead < 0xF8 ? 4
                                        : 0;
    if (length == 0 || i + length > bytes.size()) return std::nullopt;
    uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const uint8_t next = static_cast<uint8_t>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    const uint32_t shortest = length == 1 ? 0 : length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (c < shortest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    text.push_back(c);
    i += length;
  }
  return text;
}

Utf8Shape reference_measure(const std::string& bytes) {
  Utf8Shape shape;
  uint8_t largest = 0;
  for (char byte : bytes) {
    const uint8_t b = static_cast<uint8_t>(byte);
    shape.length += (b & 0xC0) != 0x80;
    largest = b > largest ? b : largest;
  }
  shape.max_char = largest >= 0xF0   ? 0x10FFFF
                   : largest >= 0xC4 ? 0xFFFF
                   : largest >= 0x80 ? 0xFF
                                     : 0x7F;
  return shape;
}

// --------------------------------------------------------------- inputs

// Code points of every UTF-8 length and unit size, their ends included,
// the surrogates on their own.
constexpr uint32_t kRanges[][2] = {{0x00, 0x7F},        {0x80, 0xFF},    {0x100, 0x7FF},
                                   {0x400, 0x45F},      {0x800, 0xD7FF}, {0xE000, 0xFFFF},
                                   {0x10000, 0x10FFFF}, {0xD800, 0xDFFF}};
constexpr size_t kSurrogates = 7;

// A text of `length` code points below `limit`, from a few of the ranges,
// surrogates only with `surrogates`; now and then a run of ASCII long
// enough for the loops' blocks of ASCII.
std::vector<uint32_t> random_text(std::mt19937& rng, size_t length, uint32_t limit,
                                  bool surrogates) {
  std::vector<size_t> ranges;
  for (size_t r = 0; r < std::size(kRanges); ++r)
    if (kRanges[r][0] < limit && (r != kSurrogates || surrogates) && rng() % 2) ranges.push_back(r);
  if (ranges.empty()) ranges.push_back(0);
  std::vector<uint32_t> text;
  while (text.size() < length) {
    if (rng() % 16 == 0) {
      for (size_t run = 64 + rng() % 80; run > 0 && text.size() < length; --run)
        text.push_back(0x20 + rng() % 0x5F);
      continue;
    }
    const auto& range = kRanges[ranges[rng() % ranges.size()]];
    const uint32_t high = range[1] < limit ? range[1] : limit;
    const uint32_t pick = rng() % 4;
    text.push_back(pick == 0   ? range[0]
                   : pick == 1 ? high
                               : range[0] + rng() % (high - range[0] + 1));
  }
  return text;
}

// The lengths that cover every position of a text's end in the loops'
// blocks (16, 32 and 64 units or bytes), and a few longer ones.
std::vector<size_t> lengths() {
  std::vector<size_t> all;
  for (size_t n = 0; n <= 130; ++n) all.push_back(n);
  for (size_t n : {191, 256, 1000, 4099}) all.push_back(n);
  return all;
}

// `bytes` with one fault put in: a byte that no valid text has there, a
// form cut short, a character cut off at the end.
std::string with_fault(std::mt19937& rng, std::string bytes) {
  static const std::vector<std::string> kFaults = {
      "\x80",         "\xBF",         "\xC0\x80",         "\xC1\xBF",         "\xC2",
      "\xDF",         "\xE0\x80\x80", "\xE0\x9F\xBF",     "\xED\xA0\x80",     "\xED\xBF\xBF",
      "\xEF\xBF",     "\xE1",         "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
      "\xF0\x90\x80", "\xFF",         "\xC3\x28",         "\xE2\x82\x28",
  };
  const size_t at = bytes.empty() ? 0 : rng() % (bytes.size() + 1);
  switch (rng() % 3) {
    case 0:
      // Cut where a character may be cut in two.
      if (!bytes.empty())
        return bytes.substr(0, bytes.size() - 1 - rng() % (bytes.size() < 3 ? 1 : 3));
      [[fallthrough]];
    default: {
      // Put in at a character's start, so that the bytes around stay whole.
      size_t start = at;
      while (start < bytes.size() && (static_cast<uint8_t>(bytes[start]) & 0xC0) == 0x80) ++start;
      return bytes.insert(start, kFaults[rng() % kFaults.size()]);
    }
  }
}

// ---------------------------------------------------------------- checks

std::vector<lex::SimdLevel> levels() {
  std::vector<lex::SimdLevel> all;
  for (lex::SimdLevel level : {lex::SimdLevel::kScalar, lex::SimdLevel::kAvx512})
    if (level <= lex::best_simd_level()) all.push_back(level);
  return all;
}

template <class Unit>
std::vector<Unit> units_of(const std::vector<uint32_t>& text) {
  return std::vector<Unit>(text.begin(), text.end());
}

// What the level's encoder of Unit writes for `text` into the room that its
// size function gives, or nothing at a surrogate. Fails the test where the
// size is not that of the form.
template <class Unit>
std::optional<std::string> encode(const UnicodeKernels& k, const std::vector<uint32_t>& text) {
  const std::vector<Unit> units = units_of<Unit>(text);
  size_t size;
  if constexpr (sizeof(Unit) == 1)
    size = k.size1(units.data(), units.size());
  else if constexpr (sizeof(Unit) == 2)
    size = k.size2(units.data(), units.size());
  else
    size = k.size4(units.data(), units.size());
  size_t want = 0;
  for (uint32_t c : text) want += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  EXPECT_EQ(size, want) << sizeof(Unit) << "-byte units";
  std::string out(size + kEncodeSlack, '\0');
  char* end;
  if constexpr (sizeof(Unit) == 1)
    end = k.encode1(units.data(), units.size(), out.data());
  else if constexpr (sizeof(Unit) == 2)
    end = k.encode2(units.data(), units.size(), out.data());
  else
    end = k.encode4(units.data(), units.size(), out.data());
  if (end == nullptr) return std::nullopt;
  out.resize(static_cast<size_t>(end - out.data()));
  return out;
}

// What the level's decoder of Unit gives for `bytes` into `units` units,
// or nothing where it refuses them. Fails the test where it writes past
// them.
template <class Unit>
std::optional<std::vector<uint32_t>> decode(const UnicodeKernels& k, const std::string& bytes,
                                            size_t units) {
  constexpr size_t kGuard = 64;
  std::vector<Unit> out(units + kGuard, static_cast<Unit>(0x5A));
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  bool valid;
  if constexpr (sizeof(Unit) == 1)
    valid = k.decode1(in, bytes.size(), out.data(), units);
  else if constexpr (sizeof(Unit) == 2)
    valid = k.decode2(in, bytes.size(), out.data(), units);
  else
    valid = k.decode4(in, bytes.size(), out.data(), units);
  for (size_t i = units; i < out.size(); ++i) {
    EXPECT_EQ(out[i], 0x5A) << "written past the units at " << i - units;
    if (out[i] != 0x5A) break;
  }
  if (!valid) return std::nullopt;
  out.resize(units);
  return std::vector<uint32_t>(out.begin(), out.end());
}

std::string hex(const std::string& bytes) {
  std::string out;
  char part[4];
  for (char byte : bytes) {
    std::snprintf(part, sizeof part, "%02X ", static_cast<uint8_t>(byte));
    out += part;
  }
  return out;
}

template <class Unit>
void check_encode(const UnicodeKernels& k, const std::vector<uint32_t>& text) {
  EXPECT_EQ(encode<Unit>(k, text), reference_encode(text)) << sizeof(Unit) << "-byte units";
}

// Decodes `bytes` into every unit size: what fits is the reference's
// text, and a unit count off by one, or a unit too small for a code
// point, is refused.
template <class Unit>
void check_decode(const UnicodeKernels& k, const std::string& bytes) {
  const auto expected = reference_decode(bytes);
  const size_t units = reference_measure(bytes).length;
  constexpr uint32_t max_char = sizeof(Unit) == 1 ? 0xFF : sizeof(Unit) == 2 ? 0xFFFF : 0x10FFFF;
  const bool fits = expected.has_value() && std::all_of(expected->begin(), expected->end(),
                                                        [](uint32_t c) { return c <= max_char; });
  const auto got = decode<Unit>(k, bytes, units);
  if (fits) {
    EXPECT_EQ(got, expected) << sizeof(Unit) << "-byte units: " << hex(bytes);
  } else {
    EXPECT_FALSE(got.has_value()) << sizeof(Unit) << "-byte units: " << hex(bytes);
  }
  if (units > 0) {
    EXPECT_FALSE(decode<Unit>(k, bytes, units - 1)) << hex(bytes);
  }
  EXPECT_FALSE(decode<Unit>(k, bytes, units + 1)) << hex(bytes);
}

void check_bytes(const UnicodeKernels& k, const std::string& bytes) {
  const Utf8Shape want = reference_measure(bytes);
  const Utf8Shape got = k.measure(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(got.length, want.length) << hex(bytes);
  EXPECT_EQ(got.max_char, want.max_char) << hex(bytes);
  check_decode<uint8_t>(k, bytes);
  check_decode<uint16_t>(k, bytes);
  check_decode<uint32_t>(k, bytes);
}

class UnicodeKernelsTest : public ::testing::TestWithParam<lex::SimdLevel> {};

TEST_P(UnicodeKernelsTest, EncodesEveryUnitSize) {
  const UnicodeKernels& k = unicode_kernels(GetParam());
  std::mt19937 rng(393);
  for (size_t length : lengths()) {
    for (int round = 0; round < 4; ++round) {
      check_encode<uint8_t>(k, random_text(rng, length, 0xFF, false));
      check_encode<uint16_t>(k, random_text(rng, length, 0xFFFF, round % 2));
      check_encode<uint32_t>(k, random_text(rng, length, 0x10FFFF, round % 2));
    }
  }
}

TEST_P(UnicodeKernelsTest, DecodesValidTextIntoEveryUnitSize) {
  const UnicodeKernels& k = unicode_kernels(GetParam());
  std::mt19937 rng(1250);
  for (size_t length : lengths())
    for (uint32_t limit : {0x7Fu, 0xFFu, 0xFFFFu, 0x10FFFFu})
      check_bytes(k, *reference_encode(random_text(rng, length, limit, false)));
}

TEST_P(UnicodeKernelsTest, RefusesWhatIsNoUtf8) {
  const UnicodeKernels& k = unicode_kernels(GetParam());
  std::mt19937 rng(852);
  for (size_t length : lengths())
    for (uint32_t limit : {0x7Fu, 0xFFu, 0xFFFFu, 0x10FFFFu})
      check_bytes(k, with_fault(rng, *reference_encode(random_text(rng, length, limit, false))));
}

// A fault at every byte of the 32 and 64 that the vector loops take at a
// time, after every kind of character.
TEST_P(UnicodeKernelsTest, RefusesAFaultAtEveryPositionOfABlock) {
  const UnicodeKernels& k = unicode_kernels(GetParam());
  for (const std::string fill : {"a", "\xD1\x9A", "\xE2\x80\x9E", "\xF0\x9F\x98\x80"}) {
    std::string base;
    while (base.size() < 140) base += fill;
    for (const std::string fault : {"\x80", "\xC1\xBF", "\xD1", "\xE0\x9F\xBF", "\xED\xA0\x80",
                                    "\xE2\x80", "\xF4\x90\x80\x80"}) {
      for (size_t at = 0; at <= base.size(); at += fill.size()) {
        std::string bytes = base;
        check_bytes(k, bytes.insert(at, fault));
        check_bytes(k, base.substr(0, at) + fault);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, UnicodeKernelsTest, ::testing::ValuesIn(levels()),
                         [](const auto& info) { return lex::simd_level_name(info.param); });

}  // namespace
