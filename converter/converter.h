// SPDX-License-Identifier: MIT
// The converter's scanner program: the selected code page, raw-byte mode,
// and the steps that the rule set's actions leave to the program.
#pragma once

#include <array>
#include <cstdint>

#include "converter/code_pages.h"
#include "converter/rules.h"
#include "core/output.h"
#include "core/runtime/packed_form.h"
#include "core/runtime/scanner.h"

namespace recodex {

class Converter {
 public:
  // Uses `table`; with `raw_bytes` every input byte is copied unchanged.
  Converter(const CodePageTable& table, bool raw_bytes);

  // Action steps of rules 5, 6 and 8 (rule 8's, the commonest, inline).
  void custom(uint32_t id, lex::ScannerCore& scanner, lex::Match& match) {
    if (id == kMapByte) {
      map_byte(match.text[0], scanner.out());
      return;
    }
    reference(id, scanner, match);
  }

  // Converts a run of bytes that are each a whole match (rules 8 and 9),
  // '<' and '&' among them where the byte after them starts nothing longer.
  size_t solo_run(const uint8_t* p, const uint8_t* end, const uint16_t* solo,
                  lex::OutputWriter& out);

 private:
  // Writes the table's code point of `byte` (the byte itself in raw-byte mode).
  void map_byte(uint8_t byte, lex::OutputWriter& out) const {
    uint8_t* const d = out.reserve(4);
    out.commit(static_cast<size_t>(put(byte, d) - d));
  }
  // The same into reserved room at `d` (four bytes are written); returns the
  // end of the bytes that count.
  uint8_t* put(uint8_t byte, uint8_t* d) const { return forms_[byte].put(d); }
  // '<' or '&' at p is a match of its own (for the byte rule) here.
  bool alone_at(const uint8_t* p, const uint8_t* end) const {
    return end - p >= 2 && alone(p[0], p[1]);
  }

  // solo_run takes at most kRunBytes at a time, into output room reserved
  // at once: three bytes per input byte (a code point below U+10000), and
  // sixteen for a block store or the last four-byte copy.
  static constexpr size_t kRunBytes = 8192;
  static constexpr size_t kRunRoom = 3 * kRunBytes + 16;

  // The steps of the decimal and hexadecimal references.
  void reference(uint32_t id, lex::ScannerCore& scanner, lex::Match& match);
  // The code point of a reference's value: through the table up to 255.
  uint32_t reference_value(uint32_t value) const { return value <= 255 ? table_[value] : value; }

  const CodePageTable& table_;
  bool raw_bytes_;
  // The output of every input byte, ready to copy.
  std::array<lex::PackedForm, 256> forms_;
  // alone(b, c): a byte b that may start a longer match ('<', '&') is a
  // match of its own, for the byte rule, when c follows it (the automaton
  // is dead after b c). One bit per pair: bit c % 64 of alone_[b][c / 64].
  std::array<std::array<uint64_t, 4>, 256> alone_{};
  bool alone(uint8_t b, uint8_t c) const { return (alone_[b][c >> 6] >> (c & 63)) & 1; }
  // The bytes after '<' (row 0) and '&' (row 1) with which a longer match
  // starts, for a block test of sixteen bytes at once; a row of fewer
  // repeats its first (or holds 0, which only makes the test refuse more).
  // followers_fit_ is false when a row would need more than three.
  static constexpr int kFollowers = 3;
  std::array<std::array<uint8_t, kFollowers>, 2> followers_{};
  bool followers_fit_ = true;
};

}  // namespace recodex
