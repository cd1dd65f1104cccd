// SPDX-License-Identifier: MIT
// kirilex -latin, Serbian Cyrillic to Latin, run in process: the letters and
// the capital forms of Љ, Њ and Џ, the page contexts (only what a reader
// sees is converted), input split across reads, the whole example page, and
// round trips with the forward direction as properties over random texts.
#include <gtest/gtest.h>

#include "tests/case_label.h"
#include "tests/engine_harness.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "transliterator/run.h"

namespace {

std::string to_latin(const std::string& input, bool text_mode, int32_t block_size = 8192) {
  kirilex::Runner runner({.text_mode = text_mode, .to_latin = true, .signature = false},
                         {.block_size = block_size});
  return lex::testing::run_string(runner, input);
}

std::string to_cyrillic(const std::string& input) {
  kirilex::Runner runner({.text_mode = true, .signature = false});
  return lex::testing::run_string(runner, input);
}

struct Case {
  std::string input;
  std::string output;
};

void PrintTo(const Case& c, std::ostream* os) { testing_support::print_label(c.input, os); }

// Letter cases hold in a page and in text mode alike, and whatever the
// reads: whole, and one and three bytes at a time (a letter, a digraph's
// context, split between reads).
class Letters : public ::testing::TestWithParam<Case> {};
TEST_P(Letters, ConvertInEveryModeAndRead) {
  for (bool text_mode : {false, true})
    for (int32_t block_size : {8192, 1, 3})
      EXPECT_EQ(to_latin(GetParam().input, text_mode, block_size), GetParam().output)
          << (text_mode ? "text mode" : "page") << ", reads of " << block_size;
}

INSTANTIATE_TEST_SUITE_P(
    Alphabet, Letters,
    ::testing::Values(Case{"абвгдђежзијклљмнњопрстћуфхцчџш", "abvgdđežzijklljmnnjoprstćufhcčdžš"},
                      Case{"АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШ", "ABVGDĐEŽZIJKLLJMNNJOPRSTĆUFHCČDŽŠ"},
                      Case{"Ђорђе Џеп ћирилица", "Đorđe Džep ćirilica"},
                      // Other languages' letters, Latin, digits and marks pass unchanged.
                      Case{"Я Ы Й Ѓ Ѕ Ќ Ў щ ё", "Я Ы Й Ѓ Ѕ Ќ Ў щ ё"},
                      Case{"Ћирилица и latinica, 2003: „да“!", "Ćirilica i latinica, 2003: „da“!"},
                      Case{"Шwarz", "Šwarz"}));

INSTANTIATE_TEST_SUITE_P(CapitalDigraphs, Letters,
                         ::testing::Values(
                             // A capital follows: all capitals.
                             Case{"ЉУБАВ ЊЕГОШ ЏЕП", "LJUBAV NJEGOŠ DŽEP"},
                             // The end of a word in capitals, before a blank, a mark or the end.
                             Case{"КОЊ", "KONJ"}, Case{"КОЊ-а", "KONJ-a"},
                             Case{"ОЏ. КРАЉ!", "ODŽ. KRALJ!"}, Case{"КРАЉ\n", "KRALJ\n"},
                             // Otherwise the title form.
                             Case{"Љубав Његош Џеп", "Ljubav Njegoš Džep"}, Case{"Џ.", "Dž."},
                             Case{"Љ", "Lj"}, Case{"Љ Њ Џ", "Lj Nj Dž"}, Case{"коЊ", "koNj"},
                             Case{"МЉубав", "MLjubav"}, Case{"ЉУбав", "LJUbav"},
                             // A capital of another language counts after Љ, Њ, Џ, not before.
                             Case{"ЊЯ", "NJЯ"}, Case{"ЯЊ", "ЯNj"},
                             // Digraph letters in a row: each is decided by its neighbours.
                             Case{"ЊЊ", "NJNJ"}, Case{"ЊЊЊ", "NJNJNJ"}, Case{"ЉЊа", "LJNja"},
                             Case{"ЏЉ.", "DŽLJ."},
                             // Small ones are always small.
                             Case{"КОњ љубав", "KOnj ljubav"}));

// Page contexts: only the text a reader sees is converted.
class Page : public ::testing::TestWithParam<Case> {};
TEST_P(Page, ConvertsWhatAReaderSees) {
  EXPECT_EQ(to_latin(GetParam().input, false), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, Page,
    ::testing::Values(
        Case{"<p class=\"Ана\" title=\"Ана\">Ана</p>", "<p class=\"Ана\" title=\"Ана\">Ana</p>"},
        Case{"<input type=\"submit\" value=\"Пошаљи\" class=\"х\">",
             "<input type=\"submit\" value=\"Pošalji\" class=\"х\">"},
        Case{"<input value=Пошаљи лепо>", "<input value=Pošalji лепо>"},
        Case{"<input value=\"а\" title=\"value=б\">", "<input value=\"а\" title=\"value=b\">"},
        Case{"<img src=\"а.gif\" alt=\"Слика број ЈЕДАН\">",
             "<img src=\"а.gif\" alt=\"Slika broj JEDAN\">"},
        Case{"<a title=\"Наслов\">", "<a title=\"Наслов\">"},
        Case{"<script>var а=\"б\";</script>д", "<script>var а=\"б\";</script>d"},
        Case{"<style>п { }</style>п", "<style>п { }</style>p"},
        Case{"<code>Његош</code>Његош", "<code>Његош</code>Njegoš"},
        Case{"<applet>Ана</applet>Ана", "<applet>Ана</applet>Ana"},
        Case{"х <!-- а > б -->т", "h <!-- а > б -->t"},
        Case{"Добар дан <lang>Здраво</lang> свете", "Dobar dan Здраво svete"},
        Case{"<lang>а <lang>б</lang> е</lang> д", "а б е d"},
        Case{"<input value=\"<lang>Ана</lang> свет\">", "<input value=\"Ана svet\">"},
        Case{"&scaron; &#353; &#x161; &nbsp; &amp;", "&scaron; &#353; &#x161; &nbsp; &amp;"},
        Case{"а < б и е > д", "a < б и е > d"},
        // The capital forms see no further than the text: a tag ends the word.
        Case{"<b>КОЊ</b>", "<b>KONJ</b>"}, Case{"Њ<b>Е</b>", "Nj<b>E</b>"}));

// In text mode no markup is recognised: every letter is text.
TEST(Text, MarkupIsText) {
  EXPECT_EQ(to_latin("<б>текст</б> <!-- ч --> <lang>ш</lang>", true),
            "<b>tekst</b> <!-- č --> <lang>š</lang>");
}

TEST(Page, TheForwardExamplePageComesBack) {
  // The forward direction's expected page, a Cyrillic page with every kind
  // of markup, converted back: what it kept in Latin stays, the markers it
  // removed are gone, everything else is the Latin page again.
  const std::string data = TEST_DATA_DIR;
  const std::string cyrillic = testing_support::read_file(data + "/page.expected.html");
  const std::string expected = testing_support::read_file(data + "/page-latin.expected.html");
  ASSERT_FALSE(cyrillic.empty());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(to_latin(cyrillic, false), expected);
}

// Random text made of words, blanks and marks, every word in one of the
// cases a writer uses: small, a capital first, or all capitals.
std::string random_text(std::mt19937& rng, const std::vector<std::string>& small,
                        const std::vector<std::string>& title,
                        const std::vector<std::string>& capital,
                        bool (*skip_word)(const std::vector<size_t>&, int)) {
  static const std::vector<std::string> kGaps = {" ",  " ",  " ",   "\n", ", ", ". ",
                                                 "! ", "? ", " - ", "; ", " (", ") "};
  std::string text;
  const int words = 1 + static_cast<int>(rng() % 12);
  for (int w = 0; w < words; ++w) {
    std::vector<size_t> letters;
    int kind = 0;
    do {
      letters.assign(1 + rng() % 8, 0);
      for (size_t& letter : letters) letter = rng() % small.size();
      kind = static_cast<int>(rng() % 3);  // 0 small, 1 title, 2 capitals
    } while (skip_word(letters, kind));
    for (size_t i = 0; i < letters.size(); ++i) {
      const bool upper = kind == 2 || (kind == 1 && i == 0);
      text += upper ? (kind == 2 ? capital : title)[letters[i]] : small[letters[i]];
    }
    text += kGaps[rng() % kGaps.size()];
  }
  return text;
}

TEST(RoundTrip, LatinThroughCyrillicAndBack) {
  const std::vector<std::string> small = {"a", "b", "c", "č", "ć", "d", "dž", "đ", "e", "f",
                                          "g", "h", "i", "j", "k", "l", "lj", "m", "n", "nj",
                                          "o", "p", "r", "s", "š", "t", "u",  "v", "z", "ž"};
  const std::vector<std::string> title = {"A", "B", "C", "Č", "Ć", "D", "Dž", "Đ", "E", "F",
                                          "G", "H", "I", "J", "K", "L", "Lj", "M", "N", "Nj",
                                          "O", "P", "R", "S", "Š", "T", "U",  "V", "Z", "Ž"};
  const std::vector<std::string> capital = {"A", "B", "C", "Č", "Ć", "D", "DŽ", "Đ", "E", "F",
                                            "G", "H", "I", "J", "K", "L", "LJ", "M", "N", "NJ",
                                            "O", "P", "R", "S", "Š", "T", "U",  "V", "Z", "Ž"};
  // A word in capitals that is one digraph letter (DŽ, or D and Ž, which
  // join) reads as a title-case word of one letter.
  auto skip = [](const std::vector<size_t>& letters, int kind) {
    enum { kD = 5, kDz = 6, kJ = 13, kL = 15, kLj = 16, kN = 18, kNj = 19, kZh = 29 };
    const std::vector<std::vector<size_t>> lone = {{kDz},     {kLj},    {kNj},
                                                   {kD, kZh}, {kL, kJ}, {kN, kJ}};
    return kind == 2 && std::find(lone.begin(), lone.end(), letters) != lone.end();
  };
  std::mt19937 rng(2003);
  for (int n = 0; n < 400; ++n) {
    const std::string latin = random_text(rng, small, title, capital, skip);
    ASSERT_EQ(to_latin(to_cyrillic(latin), true), latin) << "text: " << latin;
  }
}

TEST(RoundTrip, CyrillicThroughLatinAndBack) {
  const std::vector<std::string> small = {"а", "б", "в", "г", "д", "ђ", "е", "ж", "з", "и",
                                          "ј", "к", "л", "љ", "м", "н", "њ", "о", "п", "р",
                                          "с", "т", "ћ", "у", "ф", "х", "ц", "ч", "џ", "ш"};
  const std::vector<std::string> capital = {"А", "Б", "В", "Г", "Д", "Ђ", "Е", "Ж", "З", "И",
                                            "Ј", "К", "Л", "Љ", "М", "Н", "Њ", "О", "П", "Р",
                                            "С", "Т", "Ћ", "У", "Ф", "Х", "Ц", "Ч", "Џ", "Ш"};
  // Words the forward direction reads otherwise: д before ж, л or н before
  // ј (they join into one letter), capitals that are a Roman numeral (only
  // И, В, М, Ц, Д), and the words kept in Latin (back, home, English).
  auto skip = [](const std::vector<size_t>& letters, int kind) {
    enum { kA = 0, kB = 1, kV = 2, kD = 4, kE = 6, kZh = 7, kI = 9, kJ = 10, kK = 11, kL = 12 };
    enum { kM = 14, kN = 15, kO = 17, kC = 26, kH = 25, kS = 20, kG = 3 };
    bool roman = true;
    for (size_t i = 0; i < letters.size(); ++i) {
      const size_t a = letters[i];
      if (i + 1 < letters.size()) {
        const size_t b = letters[i + 1];
        if ((a == kD && b == kZh) || ((a == kL || a == kN) && b == kJ)) return true;
      }
      roman = roman && (a == kI || a == kV || a == kM || a == kC || a == kD);
    }
    const std::vector<size_t> back = {kB, kA, kC, kK}, home = {kH, kO, kM, kE};
    const std::vector<size_t> english = {kE, kN, kG, kL, kI, kS, kH};
    for (size_t i = 0; i + english.size() <= letters.size(); ++i)
      if (std::equal(english.begin(), english.end(), letters.begin() + i)) return true;
    return (kind == 2 && roman) || letters == back || letters == home;
  };
  std::mt19937 rng(1389);
  for (int n = 0; n < 400; ++n) {
    const std::string cyrillic = random_text(rng, small, capital, capital, skip);
    ASSERT_EQ(to_cyrillic(to_latin(cyrillic, true)), cyrillic) << "text: " << cyrillic;
  }
}

// The program: -latin selects the table set and the Latin signature, with
// -text, -nosig, -in and -out, in any order and any number of times.
TEST(Program, LatinWithTheOtherOptions) {
  const std::string dir = testing_support::make_temp_dir();
  testing_support::write_file(dir + "/in.html", "<b>ЉУБАВ</b> и Љубав");
  auto run = [&](std::vector<std::string> args) {
    return testing_support::run_program(KIRILEX_PATH, std::move(args));
  };
  auto result = run({"-in", dir + "/in.html", "-latin", "-nosig", "-latin"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "<b>LJUBAV</b> i Ljubav");
  result = run({"-text", "-latin", "-in", dir + "/in.html", "-nosig"});
  EXPECT_EQ(result.out, "<b>LJUBAV</b> i Ljubav");
  result = run({"-latin", "-in", dir + "/in.html", "-out", dir + "/out.html"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string written = testing_support::read_file(dir + "/out.html");
  const std::string signature =
      "\n\n<!-- ===================================================================\n"
      "     Prebacivanje HTML dokumenta iz ćirilice u latinicu obavljeno uz pomoć\n"
      "     programa „Kirilex“ verzija 0.989, " FILTERS_HOMEPAGE
      "\n"
      "     © 2003 Tim Kirilexa\n"
      "     =================================================================== -->\n";
  EXPECT_EQ(written, "<b>LJUBAV</b> i Ljubav" + signature);
}

}  // namespace
