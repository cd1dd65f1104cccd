// SPDX-License-Identifier: MIT
// The transliterator's scanner program: the Latin-block depth behind the
// <lang> markers, which the rule set's custom steps change.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/output.h"
#include "core/runtime/scanner.h"

namespace kirilex {

class Transliterator {
 public:
  // Scans the whole of `input` into `out`, from PLAIN_TEXT when `text_mode`,
  // else from HTML_TEXT (set directly, not pushed).
  void transliterate(std::FILE* input, lex::OutputWriter& out, bool text_mode);

  // The steps of rules 14 to 16 and 53.
  void custom(uint32_t id, lex::ScannerCore& scanner, lex::Match& match);

  // Running text without one match per token (see text_run.h).
  size_t fast_run(int condition, const lex::HeldText& text, lex::OutputWriter& out,
                  size_t& blocked);

 private:
  // Opening markers add one, closing markers inside a Latin block take one
  // away. 64 bits: no input can make it overflow.
  int64_t latin_depth_ = 0;
};

}  // namespace kirilex
