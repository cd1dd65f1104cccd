// SPDX-License-Identifier: MIT
// kirilex -dict, run in process: the words of the dictionary in their three
// spellings and in every condition that converts letters, the words that
// keep their digraphs, the forms that keep a dictionary word in Latin, and a
// dictionary word across reads. (Every form of the dictionary itself is run
// by tests/dictionary_figures.py.)
#include <gtest/gtest.h>

#include <string>

#include "tests/case_label.h"
#include "tests/engine_harness.h"
#include "transliterator/run.h"

namespace {

std::string run(const std::string& input, bool text_mode, bool dictionary,
                int32_t block_size = 8192) {
  kirilex::Runner runner({.text_mode = text_mode, .dictionary = dictionary, .signature = false},
                         {.block_size = block_size});
  return lex::testing::run_string(runner, input);
}

struct Case {
  std::string input;
  std::string output;  // with -dict, in a page and in text mode
};

void PrintTo(const Case& c, std::ostream* os) { testing_support::print_label(c.input, os); }

class Dictionary : public ::testing::TestWithParam<Case> {};

TEST_P(Dictionary, ConvertsInPagesAndText) {
  EXPECT_EQ(run(GetParam().input, false, true), GetParam().output);
  EXPECT_EQ(run(GetParam().input, true, true), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    SplitDigraphs, Dictionary,
    ::testing::Values(
        Case{"injekcija Injekcija INJEKCIJA", "инјекција Инјекција ИНЈЕКЦИЈА"},
        Case{"konjugacija Konjugacija KONJUGACIJA", "конјугација Конјугација КОНЈУГАЦИЈА"},
        Case{"nadživeti Nadživeti NADŽIVETI", "надживети Надживети НАДЖИВЕТИ"},
        Case{"tanjug Tanjug TANJUG", "танјуг Танјуг ТАНЈУГ"},
        Case{"podžupan Podžupan PODŽUPAN", "поджупан Поджупан ПОДЖУПАН"},
        Case{"andžej Andžej ANDŽEJ", "анджеј Анджеј АНДЖЕЈ"},
        // Forms of the words, words made from them, a joined digraph after a split one.
        Case{"injekcije, mikroinjekcijom; nadživljavati",
             "инјекције, микроинјекцијом; надживљавати"},
        // The whole word where a beginning would decide a longer word too.
        Case{"kanjon nadže nadžedžiti", "кањон надже наџеџити"},
        // Words made with a prefix: their own beginnings, from the word list.
        Case{"mikroinjekcija mikroinjekcioni neinjekcioni hiperkonjugacija",
             "микроинјекција микроинјекциони неинјекциони хиперконјугација"},
        // A word start after a digit and after punctuation, of one byte
        // and of several (quotation marks, a dash, a no-break space).
        Case{"3injekcije (injekcija) -Tanjug", "3инјекције (инјекција) -Танјуг"},
        Case{"„injekcija“ —injekcija °Tanjug\u00A0injekcija",
             "„инјекција“ —инјекција °Танјуг\u00A0инјекција"}));

// A beginning says nothing of the words it stands inside, nor after a
// letter of two bytes, Latin or Cyrillic; and a split that only a typing error of the word
// list spells so (ponjedeljak, one line of it) is not taken.
INSTANTIATE_TEST_SUITE_P(
    NoFalseSplits, Dictionary,
    ::testing::Values(Case{"Kašenjenje manjog Stanjug avanjed", "Кашењење мањог Стањуг авањед"},
                      Case{"šinjekcija Ćinjekcija жinjekcija", "шињекција Ћињекција жињекција"},
                      Case{"ponjedeljak anjon", "поњедељак ањон"}));

INSTANTIATE_TEST_SUITE_P(JoinedDigraphs, Dictionary,
                         ::testing::Values(Case{"njegov konj ljubav džep", "његов коњ љубав џеп"},
                                           Case{"NJEGOV Konj LJUBAV Džep", "ЊЕГОВ Коњ ЉУБАВ Џеп"},
                                           Case{"injektiranje",
                                                "инјектирање"},  // the split and a joined nj
                                           Case{"odžak nadžak", "оџак наџак"}));

// Where letters are not converted, or a form keeps its word in Latin, the
// dictionary changes nothing either.
class KeptInLatin : public ::testing::TestWithParam<Case> {};

TEST_P(KeptInLatin, AsWithoutTheDictionary) {
  EXPECT_EQ(run(GetParam().input, false, true), GetParam().output);
  EXPECT_EQ(run(GetParam().input, false, false), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, KeptInLatin,
    ::testing::Values(Case{"www.injekcija.rs ", "www.injekcija.rs "},
                      Case{"injekcija.rs\n", "injekcija.rs\n"},
                      Case{"tanjug@primer.rs ", "tanjug@primer.rs "},
                      Case{"xinjekcija injekcijax", "xinjekcija injekcijax"},
                      Case{"<lang>injekcija Tanjug</lang>", "injekcija Tanjug"},
                      Case{"<!-- injekcija -->", "<!-- injekcija -->"},
                      Case{"<a href=\"injekcija.html\">", "<a href=\"injekcija.html\">"}));

// The values that are converted, with and without the dictionary.
TEST(DictionaryValues, AltTextAndInputValues) {
  const std::string page =
      "<img src=\"a.png\" alt=\"Injekcija i konj\"><input value=Tanjug>"
      "<input value=\"konjugacija\">";
  EXPECT_EQ(run(page, false, true),
            "<img src=\"a.png\" alt=\"Инјекција и коњ\"><input value=Танјуг>"
            "<input value=\"конјугација\">");
  // A word starts after a tag and after a reference.
  EXPECT_EQ(run("<b>injekcija</b>&nbsp;Tanjug", false, true), "<b>инјекција</b>&nbsp;Танјуг");
  EXPECT_EQ(run(page, false, false),
            "<img src=\"a.png\" alt=\"Ињекција и коњ\"><input value=Тањуг>"
            "<input value=\"коњугација\">");
}

// A dictionary word at every offset of a read boundary, in reads of 8192
// bytes and of 1, 2 and 3.
TEST(DictionaryReads, AWordAcrossReads) {
  for (size_t pad = 8180; pad <= 8196; ++pad) {
    const std::string p(pad, ' ');
    EXPECT_EQ(run(p + "Injekcija nadže.", true, true), p + "Инјекција надже.") << pad;
  }
  for (int32_t block : {1, 2, 3})
    EXPECT_EQ(run("a injekcija nadže konjugacija kanjon „injekcija —nadže.", false, true, block),
              "а инјекција надже конјугација кањон „инјекција —надже.")
        << block;
}

}  // namespace
