// SPDX-License-Identifier: MIT
// The transliterator's program steps (the <lang> markers).
#include "transliterator/transliterator.h"

#include "transliterator/conditions.h"
#include "transliterator/dictionary_rule_set.h"
#include "transliterator/dictionary_tables.h"
#include "transliterator/generated_tables.h"
#include "transliterator/latin_rule_set.h"
#include "transliterator/latin_tables.h"
#include "transliterator/rule_set.h"

namespace kirilex {

RuleTables rule_tables(bool to_latin, bool dictionary) {
  if (to_latin) return {latin::kTables, latin::kRules};
  if (dictionary) return {dict::kTables, dict::kRules};
  return {kTables, kRules};
}

bool Transliterator::take_word(int condition, const uint8_t* p, const uint8_t* end,
                               lex::WordTaken& taken) const {
  // Where letters are converted: the conditions of the dictionary's rules.
  if (!kDictionaryConditions.has(condition)) return false;
  WordMatch match;
  if (!words_->match(p, end, match)) return false;
  taken.length = match.length;
  taken.written = match.written;
  taken.stays = match.stays;
  return true;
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
