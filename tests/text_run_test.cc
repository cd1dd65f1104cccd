// SPDX-License-Identifier: MIT
// The transliterator's text-run fast path against the automaton alone: on
// random text made of letters, the characters that end or continue words,
// the tokens between words and the forms that stay Latin, the real program
// (with the fast path) and the generic engine over the same rules (without
// it) write the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/engine_harness.h"
#include "transliterator/conditions.h"
#include "transliterator/prose_span.h"
#include "transliterator/rule_set.h"
#include "transliterator/transliterator.h"

namespace {

// The side under test: the real program's own entry point, fed through a stream and an output
// writer that the harness supplies. A new Transliterator is made for each call, so a Latin block
// left open by one input can't leak into the next.
std::string transliterate(const std::string& input, bool text_mode) {
  return lex::testing::filter_string(input, [&](std::FILE* in, lex::OutputWriter& out) {
    kirilex::Transliterator().transliterate(in, out, text_mode);
  });
}

// The reference side: the generic engine scans the input with the compiled rules, and no fast path
// takes part. The engine can't carry out the transliterator's own action steps by itself, so they
// go through the handler. `block_size` sets how much is read at a time, which must not change the
// result.
std::string automaton_only(const lex::testing::CompiledRules& rules, const std::string& input,
                           bool text_mode, int block_size) {
  // Declared before the handler, which holds it by reference, so it lives as long as the scan.
  // Being new for each call, it starts on the same footing as the Transliterator in
  // `transliterate`.
  kirilex::Transliterator steps;  // the Latin-block depth for the custom steps
  auto handler = [&steps](uint32_t id, lex::ScannerCore& scanner, lex::Match& match) {
    steps.custom(id, scanner, match);
  };
  // The start condition must match the mode given to the other side: PLAIN_TEXT in text mode,
  // HTML_TEXT otherwise. With the wrong one, the two outputs would differ for reasons that have
  // nothing to do with the fast path.
  return lex::testing::scan(rules, input, block_size,
                            text_mode ? kirilex::PLAIN_TEXT : kirilex::HTML_TEXT, handler)
      .output;
}

// Pieces of text that start, end, continue or spoil plain words.
const std::vector<std::string> kPieces = {"a",
                                          "Lj",
                                          "nj",
                                          "NJ",
                                          "dž",
                                          "Dž",
                                          "DŽ",
                                          "ž",
                                          "Š",
                                          "č",
                                          "ć",
                                          "đ",
                                          "N",
                                          "j",
                                          "l",
                                          "d",
                                          "e",
                                          "x",
                                          "q",
                                          "W",
                                          "y",
                                          "3",
                                          "-",
                                          "+",
                                          ".",
                                          "_",
                                          "@",
                                          ":",
                                          "&",
                                          " ",
                                          "\n",
                                          "\r",
                                          ",",
                                          "!",
                                          "?",
                                          "(",
                                          "\"",
                                          "'",
                                          "«",
                                          "»",
                                          "“",
                                          "é",
                                          "Ж",
                                          "\xC4",
                                          "\xC5",
                                          "&nbsp;",
                                          "English",
                                          "english",
                                          "<b>",
                                          "</b>",
                                          "<lang>",
                                          "</lang>",
                                          "<input value=\"",
                                          "\">",
                                          "www.",
                                          "http:",
                                          " IV ",
                                          " BACK ",
                                          "5MB ",
                                          "10h ",
                                          ".com ",
                                          "&amp;",
                                          "<!--",
                                          "-->",
                                          "<script>",
                                          "</script>",
                                          "I",
                                          "V",
                                          "M",
                                          "B",
                                          "b",
                                          "H",
                                          "h",
                                          "ack",
                                          "ome",
                                          "III",
                                          "<p>",
                                          "<a href=\"x\">",
                                          ";",
                                          ")",
                                          "\t",
                                          "5",
                                          "km/h ",
                                          "ng",
                                          "lish",
                                          "<style>",
                                          "</style>",
                                          "<CODE>",
                                          "</code>",
                                          "<img alt=",
                                          "<Applet>",
                                          "<LANGUAGE>",
                                          "<!DOCTYPE x>",
                                          "<st>",
                                          "<sc>",
                                          "<co>",
                                          "<i>",
                                          "<im>",
                                          "<app>",
                                          "<br/>",
                                          "<A HREF=x>",
                                          "MCM"};

// Joins `pieces` random entries of kPieces. The count is of pieces, not bytes: 60 pieces give at
// least 60 bytes and usually more. The generator is passed by reference, so successive calls go on
// with its sequence and give different texts.
std::string random_text(std::mt19937& rng, size_t pieces) {
  // Both bounds of the distribution are included, hence the size less one.
  std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
  // Gives 0 to 3. The three values other than 0 pick among the first 18 pieces, "a" to "x", and 0
  // picks from the whole list. So the first 18 entries of kPieces must stay letters: a new mark or
  // tag put among them would break up the long words, and belongs further down.
  std::uniform_int_distribution<int> word(0, 3);
  std::string text;
  for (size_t i = 0; i < pieces; ++i) {
    // Mostly letters, so that plain words of every length occur.
    text += word(rng) != 0 ? kPieces[pick(rng) % 18] : kPieces[pick(rng)];
  }
  return text;
}

// Compares the two sides on 600 random texts. The mode, the length and the reference's block size
// all follow from `n`, so a failing case comes back at the same `n` on the next run.
TEST(TextRun, SameOutputAsTheAutomatonAlone) {
  // Compiled once and shared by all the inputs, since the rules stay the same and only the scan
  // state is new for each one.
  const lex::testing::CompiledRules rules(kirilex::kRuleSet);
  // The seed is fixed so that a failure can be repeated. Adding or removing a draw, or changing
  // kPieces, changes the texts that come after it.
  std::mt19937 rng(4242);
  for (int n = 0; n < 600; ++n) {
    // One input in three is text mode. Three has no factor in common with the 2 and the 10 used
    // below, so both modes meet both block sizes and both lengths: n = 0 is long text-mode input,
    // n = 10 is long HTML.
    const bool text_mode = n % 3 == 0;
    // Some inputs cross the 8192-byte reads, so words meet the end of the
    // held bytes.
    const std::string input = random_text(rng, n % 10 == 0 ? 4000 : 60);
    // Odd `n` reads blocks of 8192 bytes and even `n` blocks of 7, which makes tokens straddle
    // reads in the reference too. The long inputs have `n` divisible by 10, so on this side they
    // are all read 7 bytes at a time.
    const std::string expected = automaton_only(rules, input, text_mode, n % 2 ? 8192 : 7);
    // ASSERT ends the test at the first difference. The input is printed with it, because the
    // random text can't be told from `n` alone.
    ASSERT_EQ(transliterate(input, text_mode), expected)
        << (text_mode ? "text mode" : "html") << ", input: " << input;
  }
}

// Every two-byte character from the leads around the Serbian ones (letters
// and not), at every place in words of up to seventeen bytes, so that it
// meets each position of the sixteen-byte word tests.
TEST(TextRun, EveryTwoByteCharacterInWords) {
  // Four leads with 64 second bytes each make 256 characters, and each is compared in both modes.
  const lex::testing::CompiledRules rules(kirilex::kRuleSet);
  // In UTF-8, C4 and C5 lead the Serbian letters with marks, such as č (C4 8D) and ž (C5 BE). C3
  // leads accented letters such as é, and D0 leads Cyrillic ones, which are in the target script
  // already.
  for (const char lead : {'\xC3', '\xC4', '\xC5', '\xD0'}) {
    // 80 to BF are the continuation bytes of UTF-8, so each pair is a well-formed character. The
    // counter is an int because a signed char can't hold these values.
    for (int second = 0x80; second < 0xC0; ++second) {
      // The braces make a string of exactly these two bytes.
      const std::string character = {lead, static_cast<char>(second)};
      std::string input;
      // Each step adds two words. In the first, the character stands after `at` letters and before
      // 16 - at more, so the word keeps its length while the character moves: at = 3 gives "aaa",
      // the character and thirteen "e". In the second it is the last letter, with a full stop
      // right after it.
      for (int at = 0; at <= 16; ++at)
        input += std::string(at, 'a') + character + std::string(16 - at, 'e') + " " +
                 std::string(at, 'o') + character + ". ";
      for (const bool text_mode : {false, true})
        ASSERT_EQ(transliterate(input, text_mode), automaton_only(rules, input, text_mode, 8192))
            << (text_mode ? "text mode" : "html") << ", character: " << character;
    }
  }
}

// The heads of digraphs before C4 and C5 and every byte after them, the
// letter bytes and the rest: only a second letter that is really one
// (inside the word) joins its head.
TEST(TextRun, HeadsBeforeEveryTwoByteStart) {
  // The heads are the first letters of dž, lj and nj in both cases. Only dž has its second letter
  // under one of these leads (C5 BE, or C5 BD for the capital); the other combinations must leave
  // the head a letter of its own.
  const lex::testing::CompiledRules rules(kirilex::kRuleSet);
  for (const char head : {'d', 'D', 'l', 'L', 'n', 'N'}) {
    for (const char lead : {'\xC4', '\xC5'}) {
      std::string input;
      // Goes through all 256 values, so the lead is also followed by bytes that can't continue it:
      // letters, blanks, "<" and the zero byte.
      for (int second = 0; second < 256; ++second) {
        // Built from a list of characters, not from a C string, so a zero byte stays in the text
        // instead of ending it.
        const std::string pair = {head, lead, static_cast<char>(second)};
        // The pair comes once at the end of a word and once inside one, then a plain word of
        // twenty letters follows. Each round adds 33 bytes, so the 256 rounds make 8448, and the
        // input doesn't fit in one read of 8192.
        input += "a" + pair + " bb" + pair + "e " + std::string(20, 'o') + " ";
      }
      for (const bool text_mode : {false, true})
        ASSERT_EQ(transliterate(input, text_mode), automaton_only(rules, input, text_mode, 8192))
            << (text_mode ? "text mode" : "html") << ", head " << head << ", lead " << lead;
    }
  }
}

// Runs of letters longer than any word, which the match loop reads to their
// end before the run takes their letters one by one, with what may follow
// or interrupt them.
TEST(TextRun, LongRunsOfLetters) {
  // Four runs with twelve ends in two modes make 96 comparisons.
  const lex::testing::CompiledRules rules(kirilex::kRuleSet);
  // The third run hides "nj" behind 69 other letters "n", and the fourth has two-byte letters in
  // the middle and at the end, so a digraph or a marked letter turns up deep inside a run.
  const std::vector<std::string> runs = {std::string(100, 'a'), std::string(300, 'B'),
                                         std::string(70, 'n') + "j" + std::string(70, 'e'),
                                         std::string(90, 'i') + "č" + std::string(90, 'D') + "ž"};
  // What follows decides whether the run is still a plain word: ".com " and "@ab.cd " can make it
  // part of a longer form, "q " adds a letter foreign to Serbian, and "lj" adds a digraph. The
  // empty end joins the long run to the short one and lets the input stop in the middle of a word.
  const std::vector<std::string> ends = {" ",       ".com ", "@ab.cd ", "q ",     "lj",  "3 ",
                                         "&nbsp;j", "",      "-x",      ". Ivan", "<b>", "\n"};
  for (const std::string& run : runs) {
    for (const std::string& end : ends) {
      for (const bool text_mode : {false, true}) {
        // The second, shorter run is the first 65 bytes of the long one. That number must not pass
        // 90, or the cut could split the two bytes of "č" in the fourth run. The end comes twice,
        // so it is met both inside the input and as its last bytes.
        const std::string input = "x " + run + end + run.substr(0, 65) + end;
        ASSERT_EQ(transliterate(input, text_mode), automaton_only(rules, input, text_mode, 8192))
            << (text_mode ? "text mode" : "html") << ", input: " << input;
      }
    }
  }
}

// Runs of tag starts with no ">", which the match loop reads to their end
// while the run takes each "<" and each letter in between as a token of its
// own, with what may close or follow them.
TEST(TextRun, TagsThatNeverClose) {
  const lex::testing::CompiledRules rules(kirilex::kRuleSet);
  // Besides bare and named tag starts, the units have "<" before a blank, a doubled "<", an
  // attribute without a value, a reference that never finishes and the start of a declaration.
  const std::vector<std::string> units = {"<", "<a", "<a ", "< ", "<ab", "<<b", "<i=", "&n", "<!"};
  // Some ends close the last tag start at last, which changes how the bytes before them may match;
  // others leave it open to the end of the input or bring the closing mark of a comment.
  const std::vector<std::string> ends = {">", " Ivan>", "", "\">", " -->", " &nbsp;", "lj."};
  for (const std::string& unit : units) {
    // 3000 copies of a three-byte unit are 9000 bytes, more than one read of 8192, while 40 copies
    // fit well inside one.
    for (const int count : {40, 3000}) {
      std::string run;
      // Built once for each count and then shared by all the ends and both modes.
      for (int i = 0; i < count; ++i) run += unit;
      for (const std::string& end : ends) {
        for (const bool text_mode : {false, true}) {
          // The second run is 20 bytes long whatever the unit, so a three-byte unit is cut short:
          // "<ab" gives six whole copies and then "<a". The units are plain ASCII, so no character
          // is split.
          const std::string input = "Ovo je " + run + end + " i " + run.substr(0, 20) + end;
          ASSERT_EQ(transliterate(input, text_mode), automaton_only(rules, input, text_mode, 8192))
              << (text_mode ? "text mode" : "html") << ", unit: " << unit << ", end: " << end;
        }
      }
    }
  }
}

// Sentences of ordinary words with the words, numerals and marks that start
// a longer rule inside running text, so that the sixty-odd bytes the run
// tests at a time meet each of them at every place.
TEST(TextRun, ProseAroundLongerRules) {
  const lex::testing::CompiledRules rules(kirilex::kRuleSet);
  // The order matters: the first ten words, "reka" to "đak", are the ordinary ones that the loop
  // below picks by index. Words that start a longer rule belong after them, or the long plain
  // spans would become rare.
  const std::vector<std::string> words = {"reka",
                                          "Beograd",
                                          "ljudi",
                                          "Njegoš",
                                          "džak",
                                          "DŽEP",
                                          "šuma",
                                          "čaša",
                                          "ćuprija",
                                          "đak",
                                          "back",
                                          "Back",
                                          "HOME",
                                          "home",
                                          "IV",
                                          "VIII",
                                          "MMX",
                                          "I",
                                          "English",
                                          "engleski",
                                          "sl.ab",
                                          "a.com",
                                          "ime@x.rs",
                                          "http://a.b",
                                          "5MB",
                                          "10h",
                                          "qwerty",
                                          "nJ",
                                          "LJUBAV",
                                          "x",
                                          "Ivan",
                                          "Marko",
                                          "bio",
                                          "hor",
                                          "-",
                                          "(",
                                          ")",
                                          ",,",
                                          "''",
                                          "2003",
                                          "28.",
                                          "10,5",
                                          "9h",
                                          "12:30h",
                                          "5 mb",
                                          "5 m/s",
                                          "3 km/h",
                                          "4kB",
                                          "7pm",
                                          "8AM",
                                          "2x",
                                          "5 kg",
                                          "3 k",
                                          "1 M",
                                          "20-ak",
                                          "NOVI SAD",
                                          "DNA",
                                          "MCM",
                                          "XII",
                                          "VIVA",
                                          "MIV",
                                          "IIV",
                                          "MDX",
                                          "VV",
                                          "“citat”",
                                          "\"x\"",
                                          "''a''",
                                          "`b",
                                          "é",
                                          "20ºC",
                                          "5º",
                                          "–",
                                          "\xE2\x80\x8D",
                                          "\xC4\x80",
                                          "Ž",
                                          "ćž",
                                          "\xC2\xA0",
                                          "3\xC2\xBA",
                                          "d\xC5\xBD",
                                          "\xE2\x80\x9Cnj"};
  // The single space is listed three times to make it the likeliest separator, 3 in 14. The last
  // two, "." and "," without a blank, glue neighbouring words together, which can form names such
  // as "reka.Beograd".
  const std::vector<std::string> separators = {" ",  " ",  " ",  ", ", ". ",  "! ", "? ",
                                               "; ", "\n", "\t", "  ", " - ", ".",  ","};
  std::mt19937 rng(77);
  std::uniform_int_distribution<size_t> word(0, words.size() - 1);
  std::uniform_int_distribution<size_t> separator(0, separators.size() - 1);
  // Gives 0 to 2: two times in three the word comes from the first ten, otherwise from the whole
  // list.
  std::uniform_int_distribution<int> ordinary(0, 2);
  for (int n = 0; n < 200; ++n) {
    std::string input;
    for (int i = 0; i < 150; ++i) {
      // Mostly ordinary words, so that long spans of them occur.
      input += words[ordinary(rng) != 0 ? word(rng) % 10 : word(rng)];
      // Drawn in a statement of its own, after the word, so the order of the draws is fixed and
      // the seed gives the same text again.
      input += separators[separator(rng)];
    }
    // Both modes get the same text, so a failure in one alone points to the rules or tables of
    // that mode.
    for (const bool text_mode : {false, true})
      ASSERT_EQ(transliterate(input, text_mode), automaton_only(rules, input, text_mode, 8192))
          << (text_mode ? "text mode" : "html") << ", input: " << input;
  }
}

// Tags and comments that the text run copies whole, before the words that
// would make them the separator of a longer rule (BACK, HOME, a Roman
// numeral) and before words that would not.
TEST(TextRun, TagsAndCommentsBeforeLongerRules) {
  const lex::testing::CompiledRules rules(kirilex::kRuleSet);
  // Besides plain tags, the list has comments of the shortest forms, where the opening and closing
  // dashes overlap, and comments with a ">" or a tag inside, where stopping at the first ">" would
  // end the copy too early.
  const std::vector<std::string> marks = {
      "<b>",    "<a href=\"x\">", "</p>",           "<!-- x -->",   "<!-->",
      "<!--->", "<!---->",        "<!-- a > b -->", "<!-- <b> -->", "<br/>"};
  // Near misses stand beside the real words: "bac " and "hom " lack the last letter, and "Ivan "
  // and "Marko " begin with a letter that is also a numeral. "-->x " shows whether a comment was
  // taken as closed or still open.
  const std::vector<std::string> words = {
      "back ", "Back.", "BACK<", "home ", "HOME!", "bac ",  "hom ",   "IV ",   "II.", "VI ", "VV ",
      "MM ",   "MC ",   "MD ",   "MX ",   "IX ",   "Ivan ", "Marko ", "-->x ", "b",   "M"};
  for (const std::string& mark : marks) {
    for (const std::string& word : words) {
      // Each mark and word comes twice, so the second pair is met in whatever state the first one
      // left. Words without a blank run into the next text: "b" gives "bposle" and then "bkraj".
      const std::string input = "Pre " + mark + word + "posle " + mark + word + "kraj";
      for (const bool text_mode : {false, true})
        ASSERT_EQ(transliterate(input, text_mode), automaton_only(rules, input, text_mode, 8192))
            << (text_mode ? "text mode" : "html") << ", input: " << input;
    }
  }
}

#if defined(__SSE2__)
// The bytes that spans hold in text mode only are the letter table's.
TEST(TextRun, TextOnlySpanBytes) {
  // The tables are indexed by start condition, so this is the one for text mode.
  const kirilex::LetterTable& table = kirilex::kLetterTables[kirilex::PLAIN_TEXT];
  for (int b = 0; b < 256; ++b) {
    // A block of one repeated byte, so the answer for any position is the answer for that byte
    // value. Its 96 bytes leave room past the window that the classes are computed from.
    const std::string block(96, static_cast<char>(b));
    const kirilex::detail::SpanMasks masks =
        kirilex::detail::span_masks<4, true>(reinterpret_cast<const uint8_t*>(block.data()));
    // The lowest bit is enough, since all the bytes of the block are equal.
    EXPECT_EQ((masks.text_only & 1) != 0, kirilex::text_span_byte(table, b)) << "byte " << b;
    if (kirilex::text_span_byte(table, b)) {
      // The shift binds tighter than the "or", so the expected entry is the byte itself in the low
      // eight bits with bit 24 set: byte 0x2D would give 0x0100002D.
      EXPECT_EQ(table.word_form[b], static_cast<uint32_t>(b) | 1u << 24) << "byte " << b;
    }
  }
}

// The span window's classes with 32-byte registers are those with sixteen,
// at every offset of random text made of the bytes that the classes tell
// apart (each class, and the bytes next to its bounds).
TEST(TextRun, WideSpanClassesAgree) {
  // The surrounding #if only says what the compiler may use. AVX2 has to be asked for at run time,
  // because its instructions would stop the program on a processor without them.
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
  // The literal is split where a hex escape would run on: "\x7F" followed directly by "09" would
  // be read as one longer escape. Keep the breaks when adding bytes. Neighbours of the ranges are
  // here on purpose, such as "@" and "[" around the capitals and "/" and ":" around the digits.
  const std::string alphabet =
      "aAbBcCdDeEfFgGhHiIjJkKlLmMnNoOqQvVwWxXyYzZ@`[{~\x7F"
      "09/:,.-+!?;()\x20\t\n\r\"&<"
      "\x80\x86\x87\x8C\x8D\x90\x91\xA0\xA1\xBD\xBE\xBF\xC2\xC4\xC5\xC6\xD0\xE2\xFE\xFF'`";
  // Sequences that single random bytes would seldom form, put in whole so that classes depending
  // on neighbouring bytes are met often.
  const std::vector<std::string> words = {"back", "HoMe", "ng", ",,",
                                          "5 m",  "3 k",  "lj", "d\xC5\xBE"};
  std::mt19937 rng(5);
  std::uniform_int_distribution<size_t> byte(0, alphabet.size() - 1);
  std::uniform_int_distribution<size_t> word(0, words.size() - 1);
  std::uniform_int_distribution<int> kind(0, 7);
  // One draw in eight adds a whole word, the others a single byte.
  for (int n = 0; n < 300; ++n) {
    std::string text;
    // The text ends up 200 to 203 bytes long, as the longest word has four bytes and may be added
    // at 199.
    while (text.size() < 200)
      text += kind(rng) == 0 ? words[word(rng)] : std::string(1, alphabet[byte(rng)]);
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    // Leaves at least 68 bytes to read from each offset, so neither version is started too near
    // the end. With 200 bytes the offsets run from 0 to 132, which moves each byte across the
    // register bounds of both widths.
    for (size_t at = 0; at + 68 <= text.size(); ++at) {
      // Both calls take the same address and the same text-mode argument, so only the register
      // width differs.
      const kirilex::detail::SpanMasks narrow = kirilex::detail::span_masks<4, true>(p + at);
      const kirilex::detail::SpanMasks wide = kirilex::detail::span_masks_avx2<true>(p + at);
      // The masks are compared one by one, so a failure names the class that differs. A mask added
      // to SpanMasks needs a line of its own here, or a difference in it would go unnoticed.
      ASSERT_EQ(narrow.allowed, wide.allowed) << at << " in " << text;
      ASSERT_EQ(narrow.leads, wide.leads) << at << " in " << text;
      ASSERT_EQ(narrow.blanks, wide.blanks) << at << " in " << text;
      ASSERT_EQ(narrow.separators, wide.separators) << at << " in " << text;
      ASSERT_EQ(narrow.refused, wide.refused) << at << " in " << text;
      ASSERT_EQ(narrow.foreign, wide.foreign) << at << " in " << text;
      ASSERT_EQ(narrow.heads, wide.heads) << at << " in " << text;
      ASSERT_EQ(narrow.text_only, wide.text_only) << at << " in " << text;
      ASSERT_EQ(narrow.opens, wide.opens) << at << " in " << text;
    }
  }
}
#endif

}  // namespace
