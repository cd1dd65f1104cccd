// SPDX-License-Identifier: MIT
// kirilex: transliterates a Serbian Latin UTF-8 page (or text) to Cyrillic,
// or with -latin a Cyrillic one to Latin.
#include <cstdio>
#include <cstring>

#include "core/driver.h"
#include "transliterator/latin_rule_set.h"
#include "transliterator/latin_tables.h"
#include "transliterator/texts.h"
#include "transliterator/transliterator.h"

namespace {

// These flags are the only link between take_option, which sets them, and transliterate, which
// reads them; neither function takes them as arguments.
bool g_text_mode = false;
bool g_signature = true;
bool g_latin = false;  // Cyrillic to Latin
bool g_dictionary = false;

// Matches the whole argument, so "-text" is taken but "-tex" gives false, as does any other
// unknown word. Options only switch a flag one way, so repeats and order change nothing.
bool take_option(const char* arg) {
  if (std::strcmp(arg, "-text") == 0) {
    g_text_mode = true;
    return true;
  }
  if (std::strcmp(arg, "-nosig") == 0) {
    g_signature = false;
    return true;
  }
  if (std::strcmp(arg, "-latin") == 0) {
    g_latin = true;
    return true;
  }
  if (std::strcmp(arg, "-dict") == 0) {
    g_dictionary = true;
    return true;
  }
  return false;
}

void no_check() {}

void transliterate(std::FILE* input, lex::OutputWriter& out) {
  kirilex::Transliterator transliterator;
  // The Latin branch passes its own tables and rules, which must come from the same rule set;
  // g_dictionary is read only in the other branch.
  if (g_latin)
    transliterator.transliterate(kirilex::latin::kTables, kirilex::latin::kRules, input, out,
                                 g_text_mode, true);
  else
    transliterator.transliterate(input, out, g_text_mode, g_dictionary);
  // Written after the text through the same writer, so the signature follows the page's output.
  if (g_signature)
    lex::write_reference_text(out, g_latin ? kirilex::kLatinSignature : kirilex::kSignature);
}

}  // namespace

int main(int argc, char** argv) {
  const lex::FilterProgram program{"kirilex",   "0.989",  kirilex::kHelpText,
                                   take_option, no_check, transliterate};
  return lex::run_filter(program, argc, argv);
}
