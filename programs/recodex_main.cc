// SPDX-License-Identifier: MIT
// recodex: converts an HTML page from an 8-bit encoding (or UTF-8) to UTF-8.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The start of --help: the encodings, from the list that the program takes
// its options from. An encoding is named by its first option that is not a
// -latinN one, and its other options follow in parentheses.
std::string usage() {
  const auto& all = recodex::kEncodings;
  const auto named = [](const recodex::Encoding& e) {
    return std::strncmp(e.option, "-latin", 6) != 0;
  };
  // The entry that names the encoding of entry i.
  const auto name_of = [&](size_t i) {
    size_t first = all.size();
    for (size_t j = 0; j < all.size(); ++j) {
      if (all[j].table != all[i].table) continue;
      if (named(all[j])) return j;
      if (first == all.size()) first = j;
    }
    return first;
  };
  std::string text =
      "Usage: recodex ENCODING [OPTION]...\n"
      "Convert an HTML page from ENCODING to UTF-8, from standard input to standard\n"
      "output: decode numeric character references and replace a charset meta tag\n"
      "with a UTF-8 one.\n"
      "\n"
      "ENCODING is exactly one of (aliases in parentheses):\n";
  std::string line;
  for (size_t i = 0; i < all.size(); ++i) {
    if (name_of(i) != i) continue;
    std::string entry(all[i].option);
    const char* open = " (";
    for (size_t j = 0; j < all.size(); ++j) {
      if (j == i || all[j].table != all[i].table) continue;
      entry.append(open).append(all[j].option);
      open = ", ";
    }
    if (*open == ',') entry.push_back(')');
    if (!line.empty() && line.size() + entry.size() + 4 > 79) {
      text.append("  ").append(line).append(",\n");
      line.clear();
    }
    if (!line.empty()) line.append(", ");
    line.append(entry);
  }
  text.append("  ").append(line).append(
      "\n"
      "-utf8 is for a page in UTF-8 already: only its references are decoded.\n"
      "-auto finds the encoding from the page itself and says which it took.\n"
      "Each encoding also takes its usual other names, in any case (-windows-1250,\n"
      "-ISO-8859-2, -koi8r, ...); -l or --list lists them.\n"
      "\n");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const lex::FilterProgram program{
      "recodex", "0.801", recodex::kHelpText,     take_encoding, require_encoding,
      convert,   usage,   recodex::suggest_option};
  return lex::run_filter(program, argc, argv);
}
