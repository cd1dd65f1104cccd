// SPDX-License-Identifier: MIT
// kirilex: transliterates a Serbian Latin UTF-8 page (or text) to Cyrillic,
// or with -latin a Cyrillic one to Latin.
#include <cstdio>
#include <cstring>

#include "programs/driver.h"
#include "transliterator/run.h"
#include "transliterator/texts.h"

namespace {

kirilex::Settings g_settings;

bool take_option(const char* arg) {
  if (std::strcmp(arg, "-text") == 0) {
    g_settings.text_mode = true;
    return true;
  }
  if (std::strcmp(arg, "-nosig") == 0) {
    g_settings.signature = false;
    return true;
  }
  if (std::strcmp(arg, "-latin") == 0) {
    g_settings.to_latin = true;
    return true;
  }
  if (std::strcmp(arg, "-dict") == 0) {
    g_settings.dictionary = true;
    return true;
  }
  return false;
}

void no_check() {}

void transliterate(lex::ByteSource& input, lex::ByteSink& output) {
  kirilex::run(g_settings, input, output);
}

}  // namespace

int main(int argc, char** argv) {
  const lex::FilterProgram program{"kirilex",   "0.989",  kirilex::kHelpText,
                                   take_option, no_check, transliterate};
  return lex::run_filter(program, argc, argv);
}
