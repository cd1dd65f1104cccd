// SPDX-License-Identifier: MIT
// kirilex -words: the word list's format and its errors, the words in
// converted text (case forms, the words that begin with an entry, $, the
// places where text is not converted, -latin), the same output with the
// fast paths at every vector level as with the automaton alone, and the
// program's errors, which write nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/runtime/simd_level.h"
#include "tests/case_label.h"
#include "tests/run_program.h"
#include "transliterator/run.h"
#include "transliterator/word_list.h"

namespace {

using testing_support::read_file;
using testing_support::run_program;
using testing_support::write_file;

testing_support::RunOptions input(const std::string& text) {
  testing_support::RunOptions options;
  options.input = text;
  return options;
}

std::string convert(const std::string& input, const std::string& list, bool text_mode = false,
                    bool to_latin = false, bool dictionary = false,
                    const lex::EngineOptions& engine = {}) {
  kirilex::Settings settings{.text_mode = text_mode,
                             .to_latin = to_latin,
                             .dictionary = dictionary,
                             .signature = false,
                             .words = nullptr};
  settings.words = std::make_shared<const kirilex::WordList>(
      kirilex::parse_word_list(list, "words.txt"), to_latin);
  kirilex::Runner runner(settings, engine);
  lex::MemorySource source(input);
  std::string out;
  lex::StringSink sink(out);
  runner.run(source, sink);
  return out;
}

const char kList[] =
    "# brands stay Latin\n"
    "Facebook\n"
    "FakeNews\n"
    "\n"
    "Pinjin\tПинјин\n"
    "Tanjug$\tТанјуг\n"
    "injekt\tинјект\r\n";

struct WordCase {
  std::string input;
  std::string output;  // in a page and in text mode
};

void PrintTo(const WordCase& c, std::ostream* os) { testing_support::print_label(c.input, os); }

class Words : public ::testing::TestWithParam<WordCase> {};

TEST_P(Words, AreTakenWhereAWordStarts) {
  EXPECT_EQ(convert(GetParam().input, kList), GetParam().output);
  EXPECT_EQ(convert(GetParam().input, kList, true), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Words,
    ::testing::Values(
        // A word that stays, in every case form, and the words made from it.
        WordCase{"Facebook FACEBOOK facebook Facebooku", "Facebook FACEBOOK facebook Facebooku"},
        WordCase{"FakeNews fakenews Fakenews FAKENEWS", "FakeNews fakenews Fakenews FAKENEWS"},
        // Written as given, the input's case carried over; the rest of a
        // longer word converted as usual.
        WordCase{"Pinjin PINJIN pinjin Pinjina", "Пинјин ПИНЈИН пинјин Пинјина"},
        WordCase{"injektor Injekt", "инјектор Инјект"},
        // $: the whole word only.
        WordCase{"Tanjug, Tanjuga", "Танјуг, Тањуга"},
        // Only where a word starts, and not in a case form of its own.
        WordCase{"xPinjin ćFacebook PiNjIn", "xPinjin ћФацебоок ПиЊИн"},
        // After punctuation, a digit and at the end of the input.
        WordCase{"(Pinjin) 3Pinjin Pinjin", "(Пинјин) 3Пинјин Пинјин"},
        // After characters of several bytes that are no letters, where a
        // word that stays and a whole word end too; not after a Cyrillic
        // letter.
        WordCase{"„Pinjin“ —Pinjin\u00A0Pinjin", "„Пинјин“ —Пинјин\u00A0Пинјин"},
        WordCase{"Facebook—pinjin Tanjug„ жPinjin", "Facebook—пинјин Танјуг„ жПињин"}));

// Where text is not converted, or the rules keep more than the word as it
// is, the list has nothing to do.
TEST(Words, NotInTagsLinksAddressesOrLatinBlocks) {
  EXPECT_EQ(convert("<a href=\"Pinjin.html\" title=\"Pinjin\">Pinjin</a>", kList),
            "<a href=\"Pinjin.html\" title=\"Pinjin\">Пинјин</a>");
  EXPECT_EQ(convert("www.pinjin.rs pinjin@primer.rs http://facebook.com/Pinjin", kList),
            "www.pinjin.rs pinjin@primer.rs http://facebook.com/Pinjin");
  EXPECT_EQ(convert("<lang>Pinjin</lang> Pinjin", kList), "Pinjin Пинјин");
  EXPECT_EQ(convert("<!-- Pinjin --><script>Pinjin</script>", kList),
            "<!-- Pinjin --><script>Pinjin</script>");
}

// Before the dictionary: an entry wins over a beginning of -dict.
TEST(Words, BeforeTheDictionary) {
  EXPECT_EQ(convert("injekcija injektor", "injekcija\tињекција\n", false, false, true),
            "ињекција инјектор");
}

// The other direction with the same list: the Cyrillic side is matched,
// the Latin written; the words that stay have nothing to do there.
TEST(Words, ToLatinTheOtherWay) {
  EXPECT_EQ(convert("Пинјин ПИНЈИН Пинјина Танјуг Тањуга Фацебоок", kList, false, true),
            "Pinjin PINJIN Pinjina Tanjug Tanjuga Facebook");
}

// The fast paths stop before each word and agree with the automaton alone
// at every vector level, in reads of every size.
TEST(Words, FastPathsAgreeWithTheAutomatonAlone) {
  std::string input;
  const char* const pieces[] = {
      "Pinjin ",          "Facebooku, ",       "<b>Tanjug</b> ",
      "konj i ",          "injektor. ",        "www.pinjin.rs ",
      "njegov Pinjina\n", "„Pinjin“ —Tanjug ", "Facebook—pinjin\u00A0žPinjin "};
  for (int i = 0; i < 3000; ++i) input += pieces[(i * 7 + i / 5) % 9];
  for (bool text_mode : {false, true}) {
    const std::string expected =
        convert(input, kList, text_mode, false, false, {.fast_paths = false, .block_size = 8192});
    for (lex::SimdLevel level : {lex::SimdLevel::kScalar, lex::SimdLevel::kSse2,
                                 lex::SimdLevel::kAvx2, lex::SimdLevel::kAvx512}) {
      if (level > lex::best_simd_level()) continue;
      const lex::SimdLevel saved = lex::simd_level();
      lex::set_simd_level(level);
      for (int32_t block : {8192, 7, 1}) {
        const std::string got = convert(input, kList, text_mode, false, false,
                                        {.fast_paths = true, .block_size = block});
        size_t at = 0;
        while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
        EXPECT_EQ(at, expected.size())
            << lex::simd_level_name(level) << " " << block << (text_mode ? " text" : " page")
            << ": " << expected.substr(at > 40 ? at - 40 : 0, 80) << "\n, not\n"
            << got.substr(at > 40 ? at - 40 : 0, 80);
      }
      lex::set_simd_level(saved);
    }
  }
}

struct ErrorCase {
  std::string list;
  std::string message;  // after "words.txt:"
};

void PrintTo(const ErrorCase& c, std::ostream* os) { testing_support::print_label(c.list, os); }

class MalformedList : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MalformedList, IsAnErrorWithItsLine) {
  try {
    kirilex::parse_word_list(GetParam().list, "words.txt");
    FAIL() << "accepted";
  } catch (const kirilex::WordListError& error) {
    EXPECT_EQ(std::string(error.what()), "words.txt:" + GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, MalformedList,
    ::testing::Values(ErrorCase{"Facebook\nPinjin\t\n", "2: a tab without a Cyrillic side"},
                      ErrorCase{"# x\nPinjin\tPинјин\n", "2: Latin letters on the Cyrillic side"},
                      ErrorCase{"Pinjin\tПинјиš\n", "1: Latin letters on the Cyrillic side"},
                      ErrorCase{"Fake News\n", "1: a word with a blank"},
                      ErrorCase{"\n\nPinjin \tПинјин\n", "3: a word with a blank"},
                      ErrorCase{"Pinjin\tПин јин\n", "1: a blank in the Cyrillic side"},
                      ErrorCase{"\tПинјин\n", "1: no word before the tab"},
                      ErrorCase{"a\tа\tб\n", "1: more than one tab"},
                      ErrorCase{"ok\nF\xC3\n", "2: not UTF-8 text"}));

// The program: -words may be given more than once; a malformed list is an
// error with its name and line, status 1, and nothing is written.
TEST(KirilexWords, TheOptionAndItsErrors) {
  const std::string dir = testing_support::make_temp_dir();
  write_file(dir + "/brands.txt", "Facebook\n");
  write_file(dir + "/names.txt", "Pinjin\tПинјин\n");
  write_file(dir + "/bad.txt", "Facebook\n\nPinjin\tPinjin\n");
  const std::string kirilex = KIRILEX_PATH;
  auto r =
      run_program(kirilex, {"-nosig", "-words", dir + "/brands.txt", "-words", dir + "/names.txt"},
                  input("Facebook Pinjin"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Facebook Пинјин");

  r = run_program(kirilex, {"-words", dir + "/bad.txt", "-out", dir + "/out.html"},
                  input("Facebook"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: " + dir + "/bad.txt:3: Latin letters on the Cyrillic side.  Exiting.\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(dir + "/out.html"), "");

  r = run_program(kirilex, {"-words", dir + "/none.txt"}, input("x"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: Could not open \"" + dir + "/none.txt\".  Exiting.\n");
  r = run_program(kirilex, {"-words"}, input("x"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: -words, parameter missing!\n");
  r = run_program(kirilex, {"-words", "-text"}, input("x"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
}

}  // namespace
