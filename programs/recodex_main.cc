// SPDX-License-Identifier: MIT
// recodex: converts an HTML page from an 8-bit encoding (or UTF-8) to UTF-8.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "converter/code_pages.h"
#include "converter/encoding_names.h"
#include "converter/help.h"
#include "converter/run.h"
#include "programs/driver.h"
#include "programs/recodex_options.h"

namespace {

const recodex::Encoding* g_encoding = nullptr;
bool g_auto = false;

// The options of the help text first, exactly as written; then -auto, -l and the
// other spellings of the tables, in any case.
bool take_encoding(const char* arg) {
  const recodex::Encoding* encoding = nullptr;
  for (const recodex::Encoding& listed : recodex::kEncodings)
    if (encoding == nullptr && std::strcmp(arg, listed.option) == 0) encoding = &listed;
  const bool automatic = encoding == nullptr && recodex::is_auto_option(arg);
  if (encoding == nullptr && !automatic) {
    if (recodex::is_list_option(arg)) recodex::list_encodings();
    encoding = recodex::option_named(arg);
    if (encoding == nullptr) return false;
  }
  if (g_encoding != nullptr || g_auto) {
    std::fputs("ERROR: You cannot set input codepage twice!\n", stderr);
    std::exit(1);
  }
  g_encoding = encoding;
  g_auto = automatic;
  return true;
}

void require_encoding() {
  if (g_encoding != nullptr || g_auto) return;
  std::fputs("You must set input file encoding! Exiting.\nFor help type 'recodex -help'\n", stderr);
  std::exit(1);
}

void convert(lex::ByteSource& input, lex::ByteSink& output) {
  if (g_auto) {
    recodex::run_auto(input, output);
  } else {
    recodex::run_named(*g_encoding, input, output);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const lex::FilterProgram program{"recodex",        "0.801", recodex::kHelpText,     take_encoding,
                                   require_encoding, convert, recodex::suggest_option};
  return lex::run_filter(program, argc, argv);
}
