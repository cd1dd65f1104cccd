// SPDX-License-Identifier: MIT
// kirilex -po: a gettext catalogue's translations are converted and the
// rest is kept byte for byte: message ids, contexts, comments, flags,
// escapes and the header but for its Language: field. A small catalogue
// with plural forms, a context, a fuzzy entry and escapes goes both ways
// and passes msgfmt -c.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/kirilex_modes.h"
#include "tests/run_program.h"

namespace {

using testing_support::convert;
using testing_support::read_file;
using testing_support::Settings;

const std::string kDataDir = TEST_DATA_DIR;
const Settings kPo{{.catalogue = true}};
const Settings kPoLatin{{.catalogue = true, .to_latin = true}};

TEST(KirilexCatalogue, TheSmallCatalogueGoesBothWays) {
  const std::string latin = read_file(kDataDir + "/catalogue-latin.po");
  const std::string cyrillic = read_file(kDataDir + "/catalogue-cyrillic.po");
  ASSERT_FALSE(latin.empty());
  EXPECT_EQ(convert(latin, kPo), cyrillic);
  EXPECT_EQ(convert(latin, Settings{kPo.modes, true, 5}), cyrillic) << "text mode, short reads";
  EXPECT_EQ(convert(cyrillic, kPoLatin), latin);
}

TEST(KirilexCatalogue, WhatKirilexWritesPassesMsgfmt) {
  if (std::system("msgfmt --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "msgfmt is missing (package gettext)";
  const std::string dir = testing_support::make_temp_dir();
  for (const char* options : {"-po", "-po -latin"}) {
    const std::string from =
        kDataDir + (options[3] ? "/catalogue-cyrillic.po" : "/catalogue-latin.po");
    // No signature: a catalogue cannot hold it.
    const std::string command = std::string(KIRILEX_PATH) + " " + options + " -in " + from +
                                " -out " + dir + "/out.po 2>/dev/null && msgfmt -c -o " + dir +
                                "/out.mo " + dir + "/out.po";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
}

TEST(KirilexCatalogue, OnlyTranslationsChange) {
  struct Case {
    const char* input;
    const char* output;
  };
  const std::vector<Case> cases = {
      // A message id of several strings whose first is empty is no header.
      {"msgid \"\"\n\"Long id\"\nmsgstr \"\"\n\"Dugo\"\n\"ime\"\n",
       "msgid \"\"\n\"Long id\"\nmsgstr \"\"\n\"Дуго\"\n\"име\"\n"},
      // Escapes stay, the letter after a backslash too.
      {R"(msgstr "a\"b\\n\nc\td")", R"(msgstr "а\"б\\н\nц\tд")"},
      // Line ends of CR and LF; a string that its line end leaves open.
      {"msgid \"a\"\r\nmsgstr \"ja\"\r\n\r\nmsgid \"b\"\r\n",
       "msgid \"a\"\r\nmsgstr \"ја\"\r\n\r\nmsgid \"b\"\r\n"},
      {"msgstr \"nije zatvoren\nmsgid \"kraj\"\n", "msgstr \"није затворен\nmsgid \"kraj\"\n"},
      // Obsolete entries, comments and contexts are copied.
      {"#~ msgstr \"Staro\"\n# msgstr \"x\"\nmsgctxt \"meni\"\n",
       "#~ msgstr \"Staro\"\n# msgstr \"x\"\nmsgctxt \"meni\"\n"},
      // From one translation to the next: flags, a context, a plural id,
      // plural forms; a string on the next line continues the translation,
      // one after a blank line does not.
      {"msgstr \"a\"\n\n#, fuzzy\nmsgctxt \"meni\"\nmsgid \"x\"\nmsgid_plural \"xs\"\n"
       "msgstr[0] \"jedan\"\nmsgstr[1] \"dva\"\n",
       "msgstr \"а\"\n\n#, fuzzy\nmsgctxt \"meni\"\nmsgid \"x\"\nmsgid_plural \"xs\"\n"
       "msgstr[0] \"један\"\nmsgstr[1] \"два\"\n"},
      {"msgstr \"a\"\n\"nastavak\"\n\n\"nije prevod\"\nmsgid \"c\"\nmsgstr \"d\"\n",
       "msgstr \"а\"\n\"наставак\"\n\n\"nije prevod\"\nmsgid \"c\"\nmsgstr \"д\"\n"},
      // A header after a translation (catalogues put together), a message
      // id of several strings, and one with more on its line.
      {"msgstr \"a\"\n\nmsgid \"\"\nmsgstr \"\"\n\"Language: sr@latin\\n\"\n\nmsgid \"x\"\nmsgstr "
       "\"ja\"\n",
       "msgstr \"а\"\n\nmsgid \"\"\nmsgstr \"\"\n\"Language: sr\\n\"\n\nmsgid \"x\"\nmsgstr "
       "\"ја\"\n"},
      {"msgstr \"a\"\n\nmsgid \"\"\n\"dugo ime\"\nmsgstr \"dugo\"\n",
       "msgstr \"а\"\n\nmsgid \"\"\n\"dugo ime\"\nmsgstr \"дуго\"\n"},
      {"msgstr \"a\"\nmsgid \"b\" jer\nmsgstr \"c\"\n",
       "msgstr \"а\"\nmsgid \"b\" jer\nmsgstr \"ц\"\n"},
      // Blanks around the keywords, escapes and quotation marks in the
      // lines between, and a message id that no translation follows.
      {"msgstr \"a\" \r\n  \r\n\tmsgid  \"b\"\r\n  msgstr  \"c\"\r\n",
       "msgstr \"а\" \r\n  \r\n\tmsgid  \"b\"\r\n  msgstr  \"ц\"\r\n"},
      {"msgstr \"a\"\n#: x.c:1 \"jer\"\nmsgid \"b\\\"jer\\n\"\nmsgstr \"c\"\n\nmsgid \"bez\"\n",
       "msgstr \"а\"\n#: x.c:1 \"jer\"\nmsgid \"b\\\"jer\\n\"\nmsgstr \"ц\"\n\nmsgid \"bez\"\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(c.input, kPo), c.output) << c.input;
}

TEST(KirilexCatalogue, TheLanguageFieldFollowsTheScript) {
  const std::string header = "msgid \"\"\nmsgstr \"\"\n\"Language: ";
  struct Case {
    const char* from;
    const char* forward;
    const char* to_latin;
  };
  for (const Case& c : std::vector<Case>{{"sr@latin", "sr", "sr@latin"},
                                         {"sr", "sr", "sr@latin"},
                                         {"sr_RS@latin", "sr_RS", "sr_RS@latin"},
                                         {"sr@ijekavian", "sr@ijekavian", "sr@ijekavian"},
                                         {"hr", "hr", "hr"}}) {
    const std::string input = header + c.from + "\\n\"\n\"X: sr@latin\\n\"\n\nmsgid \"a\"\n";
    const std::string rest = std::string("\\n\"\n\"X: sr@latin\\n\"\n\nmsgid \"a\"\n");
    EXPECT_EQ(convert(input, kPo), header + c.forward + rest) << c.from;
    EXPECT_EQ(convert(input, kPoLatin), header + c.to_latin + rest) << c.from;
  }
}

}  // namespace
