// SPDX-License-Identifier: MIT
// What the fuzz targets share: how the first bytes of a fuzz input choose the
// run (program mode, read block size, a long stretch), the comparisons
// every run makes, and reporting a difference before abort.
//
// Input layout: byte 0 the program mode, byte 1 the read block size, byte 2
// and 3 a stretch (a run of one byte long enough to outgrow the initial
// input buffer, or a piece of the text repeated many times, inserted at a
// chosen place), then the text to scan.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/output.h"
#include "tests/engine_harness.h"
#include "tests/reference_matcher.h"

namespace fuzzing {

// The reference matcher walks every rule's syntax tree from every token
// start: fast enough on texts of some kilobytes, but quadratic where a
// pattern can run on (a long unclosed tag). It runs on texts up to
// kReferenceLimit bytes, and gives up where its walks look at more than
// kReferenceWorkPerByte positions per byte (plus kReferenceWorkBase): such
// texts, and longer ones, are checked without it, and the real program, as
// it runs, stands in for the reference. Texts take about 5 to 40 per byte,
// the most found about 560. Where the walks up to a token start have
// looked at more than kReferenceWorkPace per byte up to there (plus the
// base), the scan gives up at once instead of at the end of its budget:
// nearly all of the reference's time went to texts that used up the budget
// and then proved nothing.
inline constexpr size_t kReferenceLimit = 8192;
inline constexpr size_t kReferenceWorkPerByte = 400;
inline constexpr size_t kReferenceWorkBase = 200000;
inline constexpr size_t kReferenceWorkPace = 1600;
inline lex::testing::ReferenceBudget reference_budget(size_t length) {
  return {kReferenceWorkBase + kReferenceWorkPerByte * length, kReferenceWorkBase,
          kReferenceWorkPace};
}

// The bytes a scan's match loop may read (ScannerCore::examined) for a text
// of `length` bytes: the memo keeps it linear, at about four per byte on
// the worst inputs known. Past the bound a quadratic path has been found.
inline constexpr size_t kWorkPerByte = 16;
inline constexpr size_t kWorkBase = 4096;
inline size_t work_bound(size_t length) { return kWorkBase + kWorkPerByte * length; }

struct FuzzCase {
  uint8_t mode = 0;
  int block_size = 8192;
  std::string text;
  bool with_reference() const { return text.size() <= kReferenceLimit; }
};

// The block sizes tried: every size from 1 to 64, and a few larger ones
// around the sizes of the buffer and of a full read.
inline int block_size_of(uint8_t b) {
  static constexpr int kLarge[] = {97, 1000, 4095, 4096, 8191, 8192};
  return b < 0xC0 ? 1 + b % 64 : kLarge[b % 6];
}

// The stretches (byte 2; byte 3 chooses the place, modulo the length):
//  - from 0xF0 on: 16384 + (byte 2 - 0xF0) * 129 copies of the byte at the
//    place go in right after it, so that a match that starts before it has
//    to look past the first buffer's end;
//  - 0xC0 to 0xDF: the piece of 1 + (byte 2 & 7) bytes at the place is
//    repeated 250, 500, 1000 or 2000 times (bits 3 and 4) after itself:
//    long periodic texts such as `ab.cd.` or `<a` repeated, which byte-wise
//    mutations almost never build;
//  - 0xE0 to 0xEF: nested markers: the piece of 1 + (byte 2 & 7) bytes at
//    the place and the piece of one byte more after it (an opener and its
//    closer, `<lang>` and `</lang>`) are repeated 300 or 1500 times each
//    (bit 3), all the openers first.
inline void stretch(uint8_t how, uint8_t where, std::string& text) {
  const size_t at = where % text.size();
  if (how >= 0xF0) {
    text.insert(at + 1, 16384 + static_cast<size_t>(how - 0xF0) * 129, text[at]);
    return;
  }
  const size_t length = 1 + (how & 7u);
  const std::string opener = text.substr(at, length);
  std::string repeated;
  if (how < 0xE0) {
    const size_t count = size_t{250} << ((how >> 3) & 3u);
    for (size_t i = 0; i < count; ++i) repeated += opener;
    text.insert(at + opener.size(), repeated);
    return;
  }
  const std::string closer = text.substr(at + opener.size(), length + 1);
  const size_t count = (how & 8u) ? 1500 : 300;
  for (size_t i = 0; i < count; ++i) repeated += opener;
  for (size_t i = 0; i < count; ++i) repeated += closer;
  text.insert(at + opener.size() + closer.size(), repeated);
}

// False when the input is too short to hold the header.
inline bool parse_case(const uint8_t* data, size_t size, FuzzCase& c) {
  if (size < 4) return false;
  c.mode = data[0];
  c.block_size = block_size_of(data[1]);
  c.text.assign(reinterpret_cast<const char*>(data + 4), size - 4);
  if (data[2] >= 0xC0 && !c.text.empty()) {
    stretch(data[2], data[3], c.text);
  }
  return true;
}

// The text with bytes outside printable ASCII as \xHH, cut after `limit`.
inline std::string shown(std::string_view text, size_t limit = 400) {
  std::string s;
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      s += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      s += hex;
    }
  }
  if (text.size() > limit) s += "... (" + std::to_string(text.size()) + " bytes)";
  return s;
}

// Stops the run (so the fuzzer keeps the input) when a scan of `c` read
// more than work_bound of its bytes.
inline void check_work(const char* what, const FuzzCase& c, size_t examined) {
  if (examined <= work_bound(c.text.size())) return;
  std::fprintf(stderr,
               "TOO MUCH WORK: %s read %zu bytes for %zu input bytes (bound %zu)\n"
               "mode %u, block size %d: \"%s\"\n",
               what, examined, c.text.size(), work_bound(c.text.size()), c.mode, c.block_size,
               shown(c.text).c_str());
  std::abort();
}

// Stops the run (so the fuzzer keeps the input) when `expected` and `actual`
// differ, showing both from a little before the first difference.
inline void check_same(const char* what, const FuzzCase& c, const std::string& expected,
                       const std::string& actual) {
  if (expected == actual) return;
  size_t first = 0;
  while (first < expected.size() && first < actual.size() && expected[first] == actual[first])
    ++first;
  const size_t from = first > 40 ? first - 40 : 0;
  std::fprintf(stderr,
               "MISMATCH: %s\nmode %u, block size %d, %zu input bytes: \"%s\"\n"
               "first difference at output byte %zu\nexpected (from %zu): \"%s\"\n"
               "actual   (from %zu): \"%s\"\n",
               what, c.mode, c.block_size, c.text.size(), shown(c.text).c_str(), first, from,
               shown(std::string_view(expected).substr(from)).c_str(), from,
               shown(std::string_view(actual).substr(from)).c_str());
  std::abort();
}

// The comparisons both targets make, for `program` ("converter" or
// "transliterator"): the real program as it runs (`real`), the engine on the
// in-process rules at the chosen block size (`cut`), the real program at the
// chosen block size (`real_cut`) and, for short texts, the reference.
inline void check_agreement(const std::string& program, const FuzzCase& c, const std::string& real,
                            const lex::testing::ScanResult& cut,
                            const lex::testing::ReferenceResult* expected,
                            const std::string& real_cut) {
  if (expected != nullptr && !expected->gave_up) {
    if (!expected->error.empty()) {
      std::fprintf(stderr, "reference scan stopped: %s\n", expected->error.c_str());
      std::abort();
    }
    if (expected->tokens != cut.tokens) {
      check_same("tokens: reference vs engine at the chosen block size", c,
                 lex::testing::describe(expected->tokens), lex::testing::describe(cut.tokens));
      std::fprintf(stderr, "MISMATCH: tokens: reference vs engine (alike when written out)\n");
      std::abort();
    }
    check_same(("output: reference vs the real " + program).c_str(), c, expected->output, real);
  }
  check_same(("output: real " + program + " vs engine at the chosen block size").c_str(), c, real,
             cut.output);
  check_same(("output: real " + program + " at 8192 vs at the chosen block size").c_str(), c, real,
             real_cut);
}

}  // namespace fuzzing
