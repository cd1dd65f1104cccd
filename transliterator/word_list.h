// SPDX-License-Identifier: MIT
// Word lists of the user's own (kirilex -words FILE): words that stay as
// they are, and words written as the list gives them, taken where a word
// starts in converted text before the dictionary and the rules.
//
// A list is UTF-8 text, one entry a line:
//
//   Facebook            the word stays as it is, in every case form
//   Pinjin<TAB>Пинјин   the word is written as given, the input's case
//                       carried over (PINJIN -> ПИНЈИН)
//   Tanjug$<TAB>Танјуг  with $, only the whole word, not the words that
//                       begin with it
//   # a comment         and blank lines are skipped
//
// An entry matches its word in the case forms small, capital first,
// capitals and as written, at a word start; without $ also the words that
// begin with it (Pinjina, Facebooku), whose rest the rules convert as
// usual, except after a word that stays, which stays whole. The longest
// entry wins. To Latin (-latin) the same list works the other way: the
// Cyrillic side is matched and the Latin side written; the words that stay
// have nothing to do there.
//
// The entries are held in a trie over the bytes of their small forms (the
// input's letters are made small as it is walked, and the case form is
// checked where an entry ends), which a run consults only at word starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kirilex {

// A malformed line: the list's name, the line number and what is wrong,
// as "NAME:LINE: what".
class WordListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One entry: the word and what is written for it (empty: it stays).
struct WordEntry {
  std::string word;
  std::string written;
  bool whole = false;  // $: only the whole word
};

// Reads the entries of a list's text; `name` names it in errors.
std::vector<WordEntry> parse_word_list(std::string_view text, std::string_view name);

// The same from pairs (the library's and the Python module's lists): the
// word, with $ at its end for the whole word, and what is written for it
// ("" for a word that stays). `name` names the list in errors.
std::vector<WordEntry> word_entries(const std::vector<std::pair<std::string, std::string>>& pairs,
                                    std::string_view name);

// What a match at a word start takes: `length` bytes of the word, then what
// is written for them; with `stays`, the rest of the word stays too.
struct WordMatch {
  size_t length = 0;
  std::string_view written;  // the entry's form in the input's case
  bool stays = false;
};

class WordList {
 public:
  WordList() = default;
  // The entries of every list, in the direction of the run: to Latin, each
  // entry's written side is matched and its word written, and the words
  // that stay are left out.
  WordList(const std::vector<WordEntry>& entries, bool to_latin);

  bool empty() const { return entries_.empty(); }
  // The longest entry, in bytes: a match needs that many bytes and one more
  // at hand (or the end of the input).
  size_t longest() const { return longest_; }

  // The entry that matches at p, where a word starts (the bytes up to
  // `end` at hand, `end` the end of the input when `at_end`); false when
  // none does. A match may take more bytes than are at hand only at the
  // end of the input.
  // With `ran_out`, whether the walk read up to `end`.
  bool match(const uint8_t* p, const uint8_t* end, WordMatch& found, bool* ran_out = nullptr) const;

  // The first place in [from, last) where a word starts (the character
  // before it, whose four bytes before `from` are read, is no letter) and an
  // entry may match: one does,
  // or the bytes at hand, up to `end`, do not tell. `last` when there is
  // none.
  const uint8_t* next_start(const uint8_t* from, const uint8_t* last, const uint8_t* end) const;

 private:
  // Whether an entry may match at p, where a word starts.
  bool may_match(const uint8_t* p, const uint8_t* end) const {
    if (p + 1 < end ? (first_pairs_[pair_key(p)] >> (p[1] & 7) & 1) == 0 : !single_[p[0]])
      return false;
    WordMatch found;
    bool ran_out;
    return match(p, end, found, &ran_out) || ran_out;
  }
  static size_t pair_key(const uint8_t* p) { return static_cast<size_t>(p[0]) << 5 | (p[1] >> 3); }

  // One entry, in the direction of the run: its key is the small form of
  // the side that is matched (`from`), which the trie holds.
  struct Entry {
    uint32_t from;            // the matched side as written, at text_[from]
    uint32_t length;          // its bytes, those of each case form
    uint32_t written;         // what is written for each case form, one
    uint32_t written_length;  // after the other at text_[written]
    int32_t next_same = -1;   // the next entry of the list with the same key
    bool stays;               // the input is written
    bool whole;
  };
  // Which case form of `entry` the input at p is (the key's bytes, `small`,
  // at hand), as the list's order of forms has it; -1 for none.
  int case_form(const Entry& entry, const uint8_t* p, const uint8_t* small) const;

  // The trie over the keys, its nodes level by level: the children of node
  // n are the nodes [first_child_[n], first_child_[n + 1]), ordered by
  // their byte, label_[child]. A key ends at node n where bit n % 64 of
  // ends_[n / 64] is set; its first entry is heads_[k], k the keys that end
  // at the nodes before (ends_before_[n / 64] of them before node n & ~63).
  // The root, node 0, has its children by byte in root_.
  std::vector<uint32_t> first_child_;
  std::vector<uint8_t> label_;
  std::vector<uint64_t> ends_;
  std::vector<uint32_t> ends_before_;
  std::vector<uint32_t> heads_;
  std::vector<uint32_t> root_ = std::vector<uint32_t>(256, 0);
  // The nodes of the first levels, where most have many children, have
  // them as a bit map by byte too: node n < bits_.size() / 4 has the child
  // of byte b when bit b of bits_[4n..4n+3] is set, the one after as many
  // children as there are bits before it.
  std::vector<uint64_t> bits_;
  std::vector<Entry> entries_;
  std::string text_;  // the entries' bytes
  size_t longest_ = 0;
  // Bit (second byte & 7) of first_pairs_[first << 5 | second >> 3]: a case
  // form of an entry begins with these two bytes; single_[b]: one is the
  // one byte b.
  std::vector<uint8_t> first_pairs_ = std::vector<uint8_t>(256 * 32, 0);
  std::vector<uint8_t> single_ = std::vector<uint8_t>(256, 0);
  bool letters_first_ = true;  // every entry begins with an ASCII letter or a byte of 0x80 or more
};

}  // namespace kirilex
