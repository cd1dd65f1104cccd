// SPDX-License-Identifier: MIT
// The transliterator's program steps (the <lang> markers).
#include "transliterator/transliterator.h"

#include "transliterator/conditions.h"
#include "transliterator/generated_tables.h"
#include "transliterator/rule_set.h"
#include "transliterator/text_run.h"

namespace kirilex {

void Transliterator::transliterate(std::FILE* input, lex::OutputWriter& out, bool text_mode) {
  lex::Scanner<Transliterator> scanner(kTables, kRules, *this, out);
  scanner.run(input, text_mode ? PLAIN_TEXT : HTML_TEXT);
}

size_t Transliterator::fast_run(int condition, const lex::HeldText& text, lex::OutputWriter& out,
                                size_t& blocked) {
  return transliterate_run(condition, text, out, blocked);
}

void Transliterator::custom(uint32_t id, lex::ScannerCore& scanner, lex::Match&) {
  // The markers themselves are never written.
  switch (id) {
    case kOpenLatinBlock:
      ++latin_depth_;
      scanner.push_state(LATIN_BLOCK);
      break;
    case kNestLatinBlock:
      ++latin_depth_;
      break;
    case kCloseLatinBlock:
      if (--latin_depth_ == 0) scanner.pop_state();
      break;
    default:
      scanner.fatal(lex::kNoActionFound);
  }
}

}  // namespace kirilex
