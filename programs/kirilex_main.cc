// SPDX-License-Identifier: MIT
// kirilex: transliterates a Serbian Latin UTF-8 page (or text) to Cyrillic,
// or with -latin a Cyrillic one to Latin.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "programs/driver.h"
#include "transliterator/run.h"
#include "transliterator/texts.h"
#include "transliterator/word_list.h"

namespace {

// The driver's callbacks are plain function pointers without a context argument, so the options
// collect here: take_option sets the flags, read_word_lists adds the words, and transliterate
// reads the result once both are done.
kirilex::Settings g_settings;
// -words FILE, in the order given; `g_words_next` while FILE is awaited.
std::vector<std::string> g_word_files;
// The driver hands over one argument at a time, so "-words FILE" takes two calls of take_option,
// and this flag carries the state between them.
bool g_words_next = false;

// `format` must hold exactly one %s, which `argument` fills; a fixed message goes through "%s"
// itself.
[[noreturn]] void fail(const char* format, const char* argument) {
  std::fprintf(stderr, format, argument);
  std::exit(1);
}

bool take_option(const char* arg) {
  // Tested before the option names, because the argument after -words is a file name or an error.
  // The driver asks here before it looks at its own options, so "-words -in" ends with the missing
  // parameter message too.
  if (g_words_next) {
    if (arg[0] == '-') fail("%s", "ERROR: -words, parameter missing!\n");
    g_word_files.emplace_back(arg);
    g_words_next = false;
    return true;
  }
  if (std::strcmp(arg, "-words") == 0) {
    g_words_next = true;
    return true;
  }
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
  // These options only switch a flag on, so each is paired with a pointer to its member of
  // Settings: "-po" sets g_settings.catalogue.
  for (auto [name, flag] : {std::pair{"-attrs", &kirilex::Settings::attributes},
                            std::pair{"-marked", &kirilex::Settings::marked},
                            std::pair{"-formats", &kirilex::Settings::formats},
                            std::pair{"-po", &kirilex::Settings::catalogue}}) {
    if (std::strcmp(arg, name) == 0) {
      g_settings.*flag = true;
      return true;
    }
  }
  // The driver then tries the argument as one of its own, such as -in or --help, and reports it as
  // unknown if that fails too.
  return false;
}

// Reads the word lists before anything is written: a list that cannot be
// read or has a malformed line ends the run with status 1.
void read_word_lists() {
  // Still set after the last argument when the command line ends in "-words".
  if (g_words_next) fail("%s", "ERROR: -words, parameter missing!\n");
  if (g_word_files.empty()) return;
  std::vector<kirilex::WordEntry> entries;
  for (const std::string& name : g_word_files) {
    std::ifstream file(name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A failed open sets the fail bit without the end-of-file bit and is caught here; an empty
    // file opens normally and gives an empty text.
    if (!file && !file.eof()) fail("ERROR: Could not open \"%s\".  Exiting.\n", name.c_str());
    try {
      std::vector<kirilex::WordEntry> more = kirilex::parse_word_list(text, name);
      entries.insert(entries.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
    } catch (const kirilex::WordListError& error) {
      fail("ERROR: %s.  Exiting.\n", error.what());
    }
  }
  // Built only after all arguments are taken, since the list needs the direction and -latin may
  // follow -words. The entries of all files go into one list, in command-line order.
  g_settings.words = std::make_shared<const kirilex::WordList>(entries, g_settings.to_latin);
}

// The start of --help: kirilex's own options, one entry each.
std::string usage() {
  // The percent signs further down are literal: the driver writes this text with fputs, not as a
  // format.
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
         "                 effect then)\n"
         "  -words FILE    words of your own, one a line: a word kept as it is, or a\n"
         "                 word, a tab and the word in Cyrillic (may be repeated)\n"
         "  -attrs         in a page, also convert the attributes a reader sees\n"
         "                 (title, alt, placeholder, aria-label, button labels...)\n"
         "  -marked        in a page, keep elements with translate=\"no\" or a lang\n"
         "                 that is not Serbian as they are\n"
         "  -formats       keep placeholders such as %s, %(name)s, {name}, $(NAME)\n"
         "  -po            convert a gettext catalogue: its translations only, with\n"
         "                 placeholders kept and no signature (-dict has no effect\n"
         "                 with these four)\n";
}

void transliterate(lex::ByteSource& input, lex::ByteSink& output) {
  kirilex::run(g_settings, input, output);
}

}  // namespace

int main(int argc, char** argv) {
  // The initializers follow the order of FilterProgram's fields; `hint` is left out and stays
  // null, so an unknown option gets no hint line.
  const lex::FilterProgram program{
      "kirilex", "0.989", kirilex::kHelpText, take_option, read_word_lists, transliterate, usage};
  return lex::run_filter(program, argc, argv);
}
