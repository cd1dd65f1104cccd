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
// The entries are held in a trie over the small forms of their bytes, which
// a run consults only at word starts.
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

  bool empty() const { return forms_.empty(); }
  // The longest entry, in bytes: a match needs that many bytes and one more
  // at hand (or the end of the input).
  size_t longest() const { return longest_; }

  // The entry that matches at p, where a word starts (the bytes up to
  // `end` at hand, `end` the end of the input when `at_end`); false when
  // none does. A match may take more bytes than are at hand only at the
  // end of the input.
  // With `ran_out`, whether the walk read up to `end`.
  bool match(const uint8_t* p, const uint8_t* end, WordMatch& found, bool* ran_out = nullptr) const;

  // Whether an entry may match at p, where a word starts, with the bytes
  // up to `end` at hand: it does, or the bytes at hand do not tell.
  bool may_match(const uint8_t* p, const uint8_t* end) const {
    if ((first_pairs_[pair_key(p)] >> (p[1] & 7) & 1) == 0 && !single_[p[0]]) return false;
    WordMatch found;
    bool ran_out;
    return match(p, end, found, &ran_out) || ran_out;
  }

 private:
  struct Form {
    std::string written;  // what is written for one case form of an entry
    bool stays;           // or the input itself
    bool whole;
  };
  static size_t pair_key(const uint8_t* p) { return static_cast<size_t>(p[0]) << 5 | (p[1] >> 3); }

  // The trie over the forms' bytes: node 0 is the root; a node's children
  // are the range [first_child, first_child + child_count) of `edges`,
  // ordered by byte.
  struct Node {
    uint32_t first_child = 0;
    uint32_t child_count = 0;
    int32_t form = -1;  // the form that ends here, -1 for none
  };
  struct Edge {
    uint8_t byte;
    uint32_t node;
  };
  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<uint32_t> root_ = std::vector<uint32_t>(256, 0);  // the root's child by byte
  std::vector<Form> forms_;
  size_t longest_ = 0;
  // Bit (second byte & 7) of first_pairs_[first << 5 | second >> 3]: a form
  // begins with these two bytes; single_[b]: a form is the one byte b.
  std::vector<uint8_t> first_pairs_ = std::vector<uint8_t>(256 * 32, 0);
  std::vector<uint8_t> single_ = std::vector<uint8_t>(256, 0);
};

}  // namespace kirilex
