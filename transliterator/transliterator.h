// SPDX-License-Identifier: MIT
// The transliterator's scanner program: the Latin-block depth behind the
// <lang> markers, which the rule set's custom steps change. Everything else
// is the rule set's, run by the engine (its fast paths included).
#pragma once

#include <cstdint>
#include <span>

#include "core/output.h"
#include "core/rule.h"
#include "core/runtime/scanner.h"
#include "transliterator/word_list.h"

namespace kirilex {

// A compiled rule set of the transliterator: its tables and its rules.
struct RuleTables {
  const lex::DfaTables& tables;
  std::span<const lex::Rule> rules;
};

// The table set of a run: Cyrillic to Latin (-latin), or Latin to Cyrillic
// with or without the dictionary (-dict, which -latin leaves out).
RuleTables rule_tables(bool to_latin, bool dictionary);

class Transliterator {
 public:
  // Sets the program's state as a run starts (the scanner runs from
  // PLAIN_TEXT or HTML_TEXT): outside every Latin block.
  void start() { latin_depth_ = 0; }

  // The steps of rules 14 to 16 and 53.
  void custom(uint32_t id, lex::ScannerCore& scanner, lex::Match& match);

  // The user's words (word_list.h), taken where letters are converted;
  // none without a list (or with an empty one).
  void set_words(const WordList* words) {
    words_ = words != nullptr && !words->empty() ? words : nullptr;
  }
  size_t word_reach() const { return words_ != nullptr ? words_->longest() + 1 : 0; }
  bool may_take_word(const uint8_t* p, const uint8_t* end) const {
    return words_->may_match(p, end);
  }
  bool take_word(int condition, const uint8_t* p, const uint8_t* end, lex::WordTaken& taken) const;

 private:
  // Opening markers add one, closing markers inside a Latin block take one
  // away. 64 bits: no input can make it overflow.
  int64_t latin_depth_ = 0;
  const WordList* words_ = nullptr;
};

}  // namespace kirilex
