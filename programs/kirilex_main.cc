// SPDX-License-Identifier: MIT
// kirilex: transliterates a Serbian Latin UTF-8 page (or text) to Cyrillic,
// or with -latin a Cyrillic one to Latin.
#include <cstdio>
#include <cstring>

#include "library/serbian_filters.hpp"
#include "programs/driver.h"
#include "transliterator/texts.h"

namespace {

bool g_text_mode = false;
bool g_signature = true;
bool g_latin = false;  // Cyrillic to Latin
bool g_dictionary = false;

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

void transliterate(serbian_filters::Reader& input, serbian_filters::Writer& output) {
  serbian_filters::Options options;
  options.html = !g_text_mode;
  options.to_latin = g_latin;
  options.dictionary = g_dictionary;
  options.signature = g_signature;
  serbian_filters::transliterate(input, output, options);
}

}  // namespace

int main(int argc, char** argv) {
  const lex::FilterProgram program{"kirilex",   "0.989",  kirilex::kHelpText,
                                   take_option, no_check, transliterate};
  return lex::run_filter(program, argc, argv);
}
