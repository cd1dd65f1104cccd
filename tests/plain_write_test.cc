// SPDX-License-Identifier: MIT
// The plain-span writers of every instruction-set level the processor has
// against the scalar one, on random form tables (forms of none to three
// bytes) and random digraphs, at lengths around the 64-byte blocks, and on
// forms and digraphs of three bytes placed at the edges of the blocks and
// of the vector writer's stores. A writer may store up to 64 bytes past the
// end of what it wrote, and no further.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/runtime/packed_form.h"
#include "core/runtime/plain_write.h"
#include "core/runtime/simd_level.h"

namespace {

using lex::PlainDigraph;
using lex::PlainSpanTables;
using lex::PlainWriter;

// A writer's room past the end of what it wrote.
constexpr size_t kStoreSlack = 64;
constexpr uint8_t kUnwritten = 0xA5;

uint32_t packed(const std::vector<uint8_t>& bytes) { return lex::PackedForm::of(bytes).word; }

// A form table and its byte planes, in the layout of PlainSpanTables.
struct Forms {
  std::vector<uint32_t> form = std::vector<uint32_t>(256, 0);
  std::vector<uint8_t> planes = std::vector<uint8_t>(4 * 256, 0);

  void set(int b, uint32_t f) {
    form[b] = f;
    for (int plane = 0; plane < 3; ++plane)
      planes[256 * plane + b] = static_cast<uint8_t>(f >> (8 * plane));
    planes[768 + b] = static_cast<uint8_t>(f >> 24);
  }
  PlainSpanTables tables() const {
    PlainSpanTables t{};
    t.enabled = 1;
    t.form = form.data();
    t.form_planes = planes.data();
    return t;
  }
};

uint32_t random_form(std::mt19937& random, size_t length) {
  std::vector<uint8_t> bytes(length);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return packed(bytes);
}

// Forms of random lengths, `three` in a thousand of them three bytes long,
// the others of none, one or two.
Forms random_forms(std::mt19937& random, unsigned three) {
  Forms forms;
  for (int b = 0; b < 256; ++b)
    forms.set(b, random_form(random, random() % 1000 < three ? 3 : random() % 3));
  return forms;
}

// What `write` writes, and a note after it where it stored anything more
// than 64 bytes past its end.
std::string written(PlainWriter write, const Forms& forms, const std::vector<uint8_t>& text,
                    const std::vector<PlainDigraph>& digraphs) {
  std::vector<uint8_t> out(3 * text.size() + 2 * kStoreSlack, kUnwritten);
  const PlainSpanTables t = forms.tables();
  const uint8_t* end =
      write(t, text.data(), text.size(), digraphs.data(), digraphs.size(), out.data());
  std::string result(static_cast<const uint8_t*>(out.data()), end);
  for (const uint8_t* q = end + kStoreSlack; q < out.data() + out.size(); ++q)
    if (*q != kUnwritten) {
      result += "<stored past the slack at " + std::to_string(q - end) + ">";
      break;
    }
  return result;
}

// The vector writers the processor can run, by name.
std::vector<std::pair<const char*, PlainWriter>> vector_writers() {
  std::vector<std::pair<const char*, PlainWriter>> writers;
#if defined(LEX_SIMD_X86)
  if (lex::best_simd_level() == lex::SimdLevel::kAvx512)
    writers.emplace_back("avx512", lex::plain_write_avx512);
#endif
  return writers;
}

void expect_writers_agree(const Forms& forms, const std::vector<uint8_t>& text,
                          const std::vector<PlainDigraph>& digraphs, const std::string& label) {
  const std::string expected = written(lex::plain_write_scalar, forms, text, digraphs);
  for (const auto& [name, write] : vector_writers())
    ASSERT_EQ(written(write, forms, text, digraphs), expected) << name << ", " << label;
}

// Digraphs of two or three letters at random places of n bytes, about one
// in `every` bytes a head, with forms of one to three bytes.
std::vector<PlainDigraph> random_digraphs(std::mt19937& random, size_t n, unsigned every) {
  std::vector<PlainDigraph> digraphs;
  for (size_t at = 0; at + 1 < n;) {
    if (random() % every != 0) {
      ++at;
      continue;
    }
    const uint32_t length = at + 2 < n && random() % 2 ? 3 : 2;
    digraphs.push_back({static_cast<uint32_t>(at), length, random_form(random, 1 + random() % 3)});
    at += length;
  }
  return digraphs;
}

TEST(PlainWrite, VectorWritersAgreeWithScalarOnRandomFormsAndDigraphs) {
  if (vector_writers().empty()) GTEST_SKIP() << "no vector writer on this processor";
  std::mt19937 random(20270105);
  const size_t lengths[] = {1,   7,   15,  16,  17,  48,  63,  64,   65,
                            100, 127, 128, 129, 191, 192, 193, 1024, 1100};
  // Forms of three bytes per thousand: none, one block in a few, most blocks.
  const unsigned threes[] = {0, 4, 30, 300};
  const unsigned digraph_every[] = {1000000, 40, 5, 2};
  for (int round = 0; round < 40; ++round)
    for (unsigned three : threes) {
      const Forms forms = random_forms(random, three);
      for (size_t n : lengths)
        for (unsigned every : digraph_every) {
          std::vector<uint8_t> text(n + random() % 3);
          for (uint8_t& b : text) b = static_cast<uint8_t>(random());
          expect_writers_agree(forms, text, random_digraphs(random, text.size(), every),
                               "round " + std::to_string(round) + ", three-byte forms " +
                                   std::to_string(three) + "/1000, " + std::to_string(text.size()) +
                                   " bytes, a digraph in " + std::to_string(every));
        }
    }
}

// One form or digraph of three bytes among forms of two, at each place
// where a block or one of the vector writer's stores begins or ends (a
// quarter of a block is sixteen forms), and at the last byte.
TEST(PlainWrite, ThreeByteFormsAtTheEdgesOfBlocksAndStores) {
  if (vector_writers().empty()) GTEST_SKIP() << "no vector writer on this processor";
  Forms forms;
  for (int b = 0; b < 256; ++b)
    forms.set(b, packed({static_cast<uint8_t>(0xD0 + b % 2), static_cast<uint8_t>(b)}));
  forms.set('"', packed({0xE2, 0x80, 0x9C}));
  forms.set('.', packed({'.'}));
  forms.set(0xC4, 0);  // writes nothing, as a lead byte does
  const size_t places[] = {0, 1, 15, 16, 31, 32, 47, 48, 62, 63, 64, 65, 79, 80, 127, 128, 129};
  for (size_t n : {size_t{66}, size_t{130}, size_t{131}}) {
    std::vector<uint8_t> plain(n);
    for (size_t i = 0; i < n; ++i) plain[i] = "ab.c\xC4z"[i % 6];
    for (size_t place : places) {
      if (place >= n) continue;
      const std::string at = std::to_string(place) + " of " + std::to_string(n);
      std::vector<uint8_t> text = plain;
      text[place] = '"';
      expect_writers_agree(forms, text, {}, "a three-byte form at " + at);
      text[n - 1] = '"';
      expect_writers_agree(forms, text, {}, "three-byte forms at " + at + " and the last byte");
      // A digraph of three bytes whose letters go on into the next block or
      // end the text, with a digraph of two bytes after it.
      for (uint32_t letters : {2u, 3u}) {
        if (place + letters > n) continue;
        std::vector<PlainDigraph> digraphs = {
            {static_cast<uint32_t>(place), letters, packed({0xD1, 0x9F, '!'})}};
        if (place + letters + 2 <= n)
          digraphs.push_back({static_cast<uint32_t>(place + letters), 2, packed({0xD1, 0x99})});
        expect_writers_agree(forms, plain, digraphs,
                             std::to_string(letters) + " letters of a three-byte digraph at " + at);
      }
    }
  }
}

}  // namespace
