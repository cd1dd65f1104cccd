// SPDX-License-Identifier: MIT
// recodex: converts an HTML page from an 8-bit encoding (or UTF-8) to UTF-8.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "converter/code_pages.h"
#include "converter/help.h"
#include "converter/run.h"
#include "programs/driver.h"

namespace {

const recodex::Encoding* g_encoding = nullptr;

bool take_encoding(const char* arg) {
  for (const recodex::Encoding& encoding : recodex::kEncodings) {
    if (std::strcmp(arg, encoding.option) != 0) continue;
    if (g_encoding != nullptr) {
      std::fputs("ERROR: You cannot set input codepage twice!\n", stderr);
      std::exit(1);
    }
    g_encoding = &encoding;
    return true;
  }
  return false;
}

void require_encoding() {
  if (g_encoding != nullptr) return;
  std::fputs("You must set input file encoding! Exiting.\nFor help type 'recodex -help'\n", stderr);
  std::exit(1);
}

void convert(lex::ByteSource& input, lex::ByteSink& output) {
  recodex::run(*g_encoding, input, output);
}

}  // namespace

int main(int argc, char** argv) {
  const lex::FilterProgram program{"recodex",     "0.801",          recodex::kHelpText,
                                   take_encoding, require_encoding, convert};
  return lex::run_filter(program, argc, argv);
}
