// SPDX-License-Identifier: MIT
// recodex: converts an HTML page from an 8-bit encoding (or UTF-8) to UTF-8.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
      "\n");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const lex::FilterProgram program{
      "recodex", "0.801", recodex::kHelpText, take_encoding, require_encoding, convert, usage};
  return lex::run_filter(program, argc, argv);
}
