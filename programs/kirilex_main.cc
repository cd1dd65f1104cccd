// SPDX-License-Identifier: MIT
// kirilex: transliterates a Serbian Latin UTF-8 page (or text) to Cyrillic,
// or with -latin a Cyrillic one to Latin.
#include <cstdio>
#include <cstring>
#include <string>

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

// The start of --help: kirilex's own options, one entry each.
std::string usage() {
  return "Usage: kirilex [OPTION]...\n"
         "Transliterate a Serbian Latin page or text in UTF-8 to Serbian Cyrillic (or,\n"
         "with -latin, Cyrillic to Latin), from standard input to standard output.\n"
         "Markup, scripts, addresses and the forms that stay in Latin are kept, and\n"
         "in a page a passage between <lang> and </lang> too. A signature comment\n"
         "follows the output.\n"
         "\n"
         "  -text          plain text: no markup is recognised, tags and references\n"
         "                 are converted as text\n"
         "  -nosig         do not append the signature comment\n"
         "  -dict          write dz, lj and nj as two letters in the words of the\n"
         "                 built-in dictionary in which they are two letters\n"
         "  -latin         transliterate Cyrillic to Latin instead (-dict has no\n"
         "                 effect then)\n";
}

void transliterate(lex::ByteSource& input, lex::ByteSink& output) {
  kirilex::run(g_settings, input, output);
}

}  // namespace

int main(int argc, char** argv) {
  const lex::FilterProgram program{
      "kirilex", "0.989", kirilex::kHelpText, take_option, no_check, transliterate, usage};
  return lex::run_filter(program, argc, argv);
}
