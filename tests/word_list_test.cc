// SPDX-License-Identifier: MIT
// The word list's matching against a plain model of it: every case form of
// every entry spelt out and tried as a prefix, the longest first, of equal
// forms the list's first entry; on inputs drawn from the entries' pieces in
// every case, with letters of one and two bytes, entries that share a key
// and whole-word entries. Also where the next place a word may start is.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "transliterator/word_list.h"

namespace {

struct Form {
  std::string bytes;
  std::string written;  // "" for a word that stays
  bool whole;
};

// The entries' case forms, spelt out by hand, in the list's order and the
// order of the forms: as written, small, capital first, capitals.
const std::vector<Form> kForms = {
    {"Pinjin", "Пинјин", false},
    {"pinjin", "пинјин", false},
    {"PINJIN", "ПИНЈИН", false},
    {"pin", "пин", true},
    {"Pin", "Пин", true},
    {"PIN", "ПИН", true},
    {"PINjin", "", false},
    {"pinjin", "", false},
    {"Pinjin", "", false},
    {"Čačak", "Чачак", false},
    {"čačak", "чачак", false},
    {"ČAČAK", "ЧАЧАК", false},
    {"Éclair", "", false},
    {"éclair", "", false},
    {"ÉCLAIR", "", false},
    {"ab", "аб", false},
    {"Ab", "Аб", false},
    {"AB", "АБ", false},
    {"abc$x", "", false},
    {"Abc$x", "", false},
    {"ABC$X", "", false},
    {"a", "а", true},
    {"A", "А", true},
    {"Đak", "Ђак", false},
    {"đak", "ђак", false},
    {"ĐAK", "ЂАК", false},
    {"Öl", "", false},
    {"öl", "", false},
    {"ÖL", "", false},
};

const char kList[] =
    "Pinjin\tПинјин\n"
    "pin$\tпин\n"
    "PINjin\n"
    "Čačak\tЧачак\n"
    "Éclair\n"
    "ab\tаб\n"
    "abc$x\n"
    "a$\tа\n"
    "Đak\tЂак\n"
    "Öl\n"
    "3d\t3д\n";

bool word_byte(uint8_t b) { return b >= 0x80 || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z'); }

// The model: the longest form that begins the input and, when whole, ends
// a word there; of equal forms the first.
bool model(const std::string& input, kirilex::WordMatch& found) {
  for (size_t length = input.size(); length > 0; --length) {
    for (const Form& form : kForms) {
      if (form.bytes.size() != length || input.compare(0, length, form.bytes) != 0) continue;
      // The first form of these bytes decides.
      if (form.whole && length < input.size() && word_byte(input[length])) break;
      found.length = length;
      found.stays = form.written.empty();
      found.written = found.stays ? std::string_view(input).substr(0, length) : form.written;
      return true;
    }
  }
  return false;
}

TEST(WordList, MatchesAsEveryCaseFormSpeltOut) {
  const kirilex::WordList list(kirilex::parse_word_list(kList, "words.txt"), false);
  const char* const pieces[] = {"pin",  "PIN",  "Pin", "jin", "JIN",   "Jin",   "č", "Č",
                                "ačak", "AČAK", "É",   "é",   "clair", "CLAIR", "a", "A",
                                "b",    "B",    "c",   "$x",  "$X",    "đ",     "Đ", "ak",
                                "AK",   "ö",    "Ö",   "l",   "L",     " ",     ","};
  std::mt19937 rng(30);
  for (int round = 0; round < 20000; ++round) {
    std::string input;
    const int count = 1 + static_cast<int>(rng() % 5);
    for (int k = 0; k < count; ++k) input += pieces[rng() % std::size(pieces)];
    kirilex::WordMatch want, got;
    const bool wanted = model(input, want);
    const auto* p = reinterpret_cast<const uint8_t*>(input.data());
    ASSERT_EQ(list.match(p, p + input.size(), got), wanted) << input;
    if (!wanted) continue;
    EXPECT_EQ(got.length, want.length) << input;
    EXPECT_EQ(got.written, want.written) << input;
    EXPECT_EQ(got.stays, want.stays) << input;
  }
}

// The next place a word may start: after a byte that is no word byte, where
// an entry matches, or where the bytes at hand end inside one; with an
// entry that begins with a digit and without.
TEST(WordList, NextStartIsTheFirstPlaceAnEntryMayMatch) {
  std::string letters_first = kList;
  letters_first.erase(letters_first.find("3d"));
  struct Case {
    std::string text;    // from its second byte on; "|" marks the place, none: none
    bool digit = false;  // the place is that of the entry 3d
  };
  const Case cases[] = {
      {" xpinjin xx |Pinjin"},
      {"xpinjinpinjin"},
      {" 0123456789 xyzdefgh |pinjin"},
      {"-----------------------|Čačak"},
      {" čačkalica čačkalica čačkalica čačkalica, |PINjin"},
      {" ĆPinjin žPinjin éPinjin (|Pinji"},
      {" pinj inn  nothing   here at   all, not   even   one  word of   it"},
      {" |a"},
      {" x3d y3d 4d , |3D,", true},
  };
  for (const std::string& entries : {std::string(kList), letters_first}) {
    const kirilex::WordList list(kirilex::parse_word_list(entries, "words.txt"), false);
    const bool digit = entries == kList;
    for (const Case& c : cases) {
      std::string text = c.text;
      size_t mark = text.find('|');
      if (mark != std::string::npos) text.erase(mark, 1);
      if (c.digit && !digit) mark = std::string::npos;
      const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
      const uint8_t* end = bytes + text.size();
      const uint8_t* got = list.next_start(bytes + 1, end, end);
      EXPECT_EQ(got - bytes, static_cast<ptrdiff_t>(mark == std::string::npos ? text.size() : mark))
          << c.text << (digit ? " with 3d" : "");
    }
  }
}

}  // namespace
