// SPDX-License-Identifier: MIT
// recodex -auto: the encoding of a page, decided from its start.
//
// In this order: input that is valid UTF-8 and holds a byte above 0x7F is
// UTF-8; pure ASCII takes the charset that it declares, else UTF-8; a
// declared charset (a meta tag's or the XML declaration's) is taken when
// the text agrees with it; otherwise each table's reading of the bytes
// above 0x7F is scored by how plausible its letters are in the languages
// of letter_model.h, with undefined positions and control characters
// costing most, and the cheapest reading is taken. With fewer than
// kHandful bytes above 0x7F the declared charset stands, and without one
// code page 1250 for Latin-looking bytes and 1251 for Cyrillic-looking
// ones, unless a byte is undefined or a control character in it where the
// best reading has a letter, or the best reading is clearly better.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "converter/code_pages.h"

namespace recodex {

// How much of the input the decision reads.
inline constexpr size_t kSampleBytes = 65536;
// Fewer bytes above 0x7F than this are too few for the statistics.
inline constexpr size_t kHandful = 5;

enum class Basis {
  utf8,            // valid UTF-8 with bytes above 0x7F
  ascii,           // no byte above 0x7F; `declared` is empty or names no table
  ascii_declared,  // no byte above 0x7F: the declared charset
  declared,        // the declared charset, and the text agrees
  contradicted,    // the text contradicts the declared charset: detected
  detected,        // no declaration: detected from the text
  too_few,         // too few bytes above 0x7F to tell: a default
};

struct Decision {
  const Encoding* encoding;  // the option chosen, an entry of kEncodings
  Basis basis;
  std::string declared;  // the charset the page declares, as written; may be empty
};

// Decides from `sample`, the start of the input; `complete` says that it is
// all of it (else a character cut at its end is no fault).
Decision decide(std::string_view sample, bool complete);

// Why, in a few words: "declared \"iso-8859-2\" and confirmed by the text".
std::string reason(const Decision& decision);

// Whether `sample` is valid UTF-8 (a sequence cut at its end counts unless
// `complete`), and whether it holds a multi-byte sequence.
struct Utf8Check {
  bool valid;
  bool multibyte;
};
Utf8Check check_utf8(std::string_view sample, bool complete);

// The charset that the page declares in a meta tag or an XML declaration,
// as written there; empty when there is none.
std::string declared_charset(std::string_view sample);

}  // namespace recodex
