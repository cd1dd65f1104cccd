// SPDX-License-Identifier: MIT
// The letter statistics that recodex -auto scores a decoded page with: for
// each language, the cost of one letter class following another, and the
// class of every code point that the code page tables hold. The data are
// generated into letter_model.cc by tools/gen_letter_model.py.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace recodex {

// Class 0 is no letter (blanks, digits, markup, punctuation), 1 a letter
// that none of the languages uses often, 2 a symbol; the letters follow.
inline constexpr int kNoLetter = 0;
inline constexpr int kOtherLetter = 1;
inline constexpr int kSymbol = 2;
inline constexpr int kLetterClasses = 72;

// costs[previous][next]: -log2 P(previous, next) in eighths of a bit.
using LetterCosts = std::array<std::array<uint8_t, kLetterClasses>, kLetterClasses>;

struct Language {
  const char* dictionary;  // the word list it was counted from, "sr_Latn_RS"
  bool cyrillic;
  const LetterCosts* costs;
};

struct CodePointClass {
  uint16_t code_point;
  uint8_t letter_class;
};

extern const std::array<uint8_t, 128> kAsciiClass;
extern const std::span<const CodePointClass> kCodePointClasses;
extern const std::array<Language, 6> kLanguages;

}  // namespace recodex
