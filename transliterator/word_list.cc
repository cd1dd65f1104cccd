// SPDX-License-Identifier: MIT
// Reading word lists and matching their words (see word_list.h).
#include "transliterator/word_list.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/runtime/tables.h"

namespace kirilex {
namespace {

// Decodes the UTF-8 text into code points; false where it is not UTF-8.
bool decode(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC2 ? 2
                                         : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    out.push_back(code);
    i += length;
  }
  return true;
}

void encode(uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The small and the capital letter of the scripts a Serbian text is
// written in: Latin (ASCII, Latin-1, Latin Extended-A) and Cyrillic.
uint32_t small(uint32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c + (c & 1);
  return c;
}

uint32_t capital(uint32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~1u;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c - !(c & 1);
  return c;
}

enum class Case { kAsWritten, kSmall, kCapitalFirst, kCapitals };

// The text (valid UTF-8) in a case form, one code point at a time.
std::string in_case(std::string_view text, Case form) {
  std::string out;
  out.reserve(text.size() + 4);
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    switch (form) {
      case Case::kAsWritten:
        break;
      case Case::kSmall:
        c = small(c);
        break;
      case Case::kCapitalFirst:
        c = i == 0 ? capital(c) : small(c);
        break;
      case Case::kCapitals:
        c = capital(c);
        break;
    }
    encode(c, out);
    i += length;
  }
  return out;
}

bool is_latin_letter(uint32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

bool is_blank(uint32_t c) { return c == ' ' || c == '\t' || c == 0xA0 || c == '\v' || c == '\f'; }

[[noreturn]] void fail(std::string_view name, size_t line, const std::string& what) {
  throw WordListError(std::string(name) + ":" + std::to_string(line) + ": " + what);
}

// Checks one entry (its word with $ when it is one) and adds it.
void add_entry(std::string_view word, std::string_view written, bool has_written,
               std::string_view name, size_t line, std::vector<WordEntry>& out) {
  WordEntry entry;
  if (word.ends_with('$')) {
    entry.whole = true;
    word.remove_suffix(1);
  }
  std::vector<uint32_t> codes;
  if (!decode(word, codes) || !decode(written, codes)) fail(name, line, "not UTF-8 text");
  if (word.empty()) fail(name, line, "no word before the tab");
  decode(word, codes);
  if (std::any_of(codes.begin(), codes.end(), is_blank)) fail(name, line, "a word with a blank");
  if (has_written) {
    if (written.empty()) fail(name, line, "a tab without a Cyrillic side");
    decode(written, codes);
    if (std::any_of(codes.begin(), codes.end(), is_blank))
      fail(name, line, "a blank in the Cyrillic side");
    if (std::any_of(codes.begin(), codes.end(), is_latin_letter))
      fail(name, line, "Latin letters on the Cyrillic side");
  }
  entry.word = word;
  entry.written = written;
  out.push_back(std::move(entry));
}

}  // namespace

std::vector<WordEntry> parse_word_list(std::string_view text, std::string_view name) {
  std::vector<WordEntry> entries;
  entries.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  size_t line = 0;
  while (!text.empty()) {
    ++line;
    const size_t end = text.find('\n');
    std::string_view row = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (row.ends_with('\r')) row.remove_suffix(1);
    if (row.find_first_not_of(" \t") == std::string_view::npos || row.starts_with('#')) continue;
    const size_t tab = row.find('\t');
    if (tab == std::string_view::npos) {
      add_entry(row, {}, false, name, line, entries);
      continue;
    }
    const std::string_view written = row.substr(tab + 1);
    if (written.find('\t') != std::string_view::npos) fail(name, line, "more than one tab");
    add_entry(row.substr(0, tab), written, true, name, line, entries);
  }
  return entries;
}

std::vector<WordEntry> word_entries(const std::vector<std::pair<std::string, std::string>>& pairs,
                                    std::string_view name) {
  std::vector<WordEntry> entries;
  for (size_t i = 0; i < pairs.size(); ++i)
    add_entry(pairs[i].first, pairs[i].second, !pairs[i].second.empty(), name, i + 1, entries);
  return entries;
}

namespace {

// The code point of the UTF-8 sequence at p, of `length` bytes (valid).
uint32_t code_at(const uint8_t* p, size_t length) {
  uint32_t c = length == 1 ? p[0] : p[0] & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) c = c << 6 | (p[k] & 0x3F);
  return c;
}

size_t sequence_length(uint8_t lead) {
  return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// Bit 7 of each byte of the result is set where the byte of `v` is an
// ASCII letter or a byte of 0x80 or more, eight bytes at a time.
uint64_t word_bytes(uint64_t v) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHigh = 0x80 * kOnes;
  const uint64_t low = (v | 0x20 * kOnes) & ~kHigh;
  const uint64_t from_a = low + (0x80 - 'a') * kOnes;
  const uint64_t past_z = low + (0x80 - 'z' - 1) * kOnes;
  return (v | (from_a & ~past_z)) & kHigh;
}

// The bits set in `bits` (a machine without a popcount instruction calls a
// function for std::popcount).
uint32_t ones(uint64_t bits) {
  bits -= bits >> 1 & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + (bits >> 2 & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<uint32_t>(bits * 0x0101010101010101 >> 56);
}

}  // namespace

WordList::WordList(const std::vector<WordEntry>& entries, bool to_latin) {
  // Each entry once, with what is written for each of its case forms (of
  // one length: a letter and its capital have as many bytes), and the first
  // bytes of those forms; the small forms, the keys, in a text of their own.
  std::string keys;
  std::vector<uint32_t> key_at;
  size_t count = 0;
  for (const WordEntry& entry : entries) count += !(to_latin && entry.written.empty());
  entries_.reserve(count);
  key_at.reserve(count + 1);
  for (const WordEntry& entry : entries) {
    const bool stays = entry.written.empty();
    if (to_latin && stays) continue;
    const std::string& from = to_latin ? entry.written : entry.word;
    const std::string& to = to_latin ? entry.word : entry.written;
    Entry made{};
    made.from = static_cast<uint32_t>(text_.size());
    made.length = static_cast<uint32_t>(from.size());
    made.stays = stays;
    made.whole = entry.whole;
    text_ += from;
    made.written = static_cast<uint32_t>(text_.size());
    for (const Case c : {Case::kAsWritten, Case::kSmall, Case::kCapitalFirst, Case::kCapitals}) {
      const std::string input = in_case(from, c);
      const auto first = static_cast<uint8_t>(input[0]);
      if (first < 0x80 && !lex::is_ascii_letter(first)) letters_first_ = false;
      if (input.size() == 1) {
        single_[first] = 1;
      } else {
        const auto second = static_cast<uint8_t>(input[1]);
        first_pairs_[static_cast<size_t>(first) << 5 | second >> 3] |=
            static_cast<uint8_t>(1u << (second & 7));
      }
      if (!stays) text_ += in_case(to, c);
    }
    made.written_length = static_cast<uint32_t>(stays ? 0 : to.size());
    longest_ = std::max(longest_, from.size());
    entries_.push_back(made);
    key_at.push_back(static_cast<uint32_t>(keys.size()));
    keys += in_case(from, Case::kSmall);
  }
  key_at.push_back(static_cast<uint32_t>(keys.size()));
  text_.shrink_to_fit();
  auto key = [&keys, &key_at](uint32_t i) {
    return std::string_view(keys).substr(key_at[i], key_at[i + 1] - key_at[i]);
  };
  // The keys in order, of equal keys the list's first first; each key's
  // entries chained in that order.
  std::vector<uint32_t> order(count);
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&key](uint32_t a, uint32_t b) { return key(a) < key(b); });
  // As many nodes as the keys have distinct beginnings.
  size_t nodes = 1;
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string_view here = key(order[i]);
    size_t shared = 0;
    if (i > 0) {
      const std::string_view before = key(order[i - 1]);
      while (shared < here.size() && shared < before.size() && here[shared] == before[shared])
        ++shared;
    }
    nodes += here.size() - shared;
  }
  first_child_.reserve(nodes + 1);
  label_.reserve(nodes);
  ends_.assign(nodes / 64 + 1, 0);
  ends_before_.assign(nodes / 64 + 1, 0);
  // The trie level by level: a node is a range of `order` whose keys share
  // its `depth` bytes; the keys that end there come first in it, and its
  // children are the ranges that share one byte more.
  struct Node {
    uint32_t lo, hi;
  };
  std::vector<Node> level{{0, static_cast<uint32_t>(order.size())}};
  label_.push_back(0);
  size_t made = 0;  // the nodes made so far
  for (size_t depth = 0; !level.empty(); ++depth) {
    std::vector<Node> next;
    for (Node node : level) {
      if (node.lo < node.hi && key(order[node.lo]).size() == depth) {
        ends_[made / 64] |= uint64_t{1} << (made % 64);
        heads_.push_back(order[node.lo]);
        int32_t* chain = &entries_[order[node.lo]].next_same;
        for (++node.lo; node.lo < node.hi && key(order[node.lo]).size() == depth; ++node.lo) {
          *chain = static_cast<int32_t>(order[node.lo]);
          chain = &entries_[order[node.lo]].next_same;
        }
      }
      ++made;
      first_child_.push_back(static_cast<uint32_t>(label_.size()));
      while (node.lo < node.hi) {
        const char byte = key(order[node.lo])[depth];
        uint32_t group = node.lo;
        while (group < node.hi && key(order[group])[depth] == byte) ++group;
        label_.push_back(static_cast<uint8_t>(byte));
        next.push_back({node.lo, group});
        node.lo = group;
      }
    }
    level = std::move(next);
    // Bit maps for the root, the first letters and the second.
    if (depth == 2) bits_.assign(made * 4, 0);
  }
  first_child_.push_back(static_cast<uint32_t>(label_.size()));
  heads_.shrink_to_fit();
  for (size_t w = 1; w < ends_.size(); ++w)
    ends_before_[w] = ends_before_[w - 1] + ones(ends_[w - 1]);
  for (uint32_t child = first_child_[0]; child < first_child_[1]; ++child)
    root_[label_[child]] = child;
  for (size_t node = 0; node < bits_.size() / 4; ++node) {
    for (uint32_t child = first_child_[node]; child < first_child_[node + 1]; ++child)
      bits_[node * 4 + label_[child] / 64] |= uint64_t{1} << (label_[child] % 64);
  }
}

int WordList::case_form(const Entry& entry, const uint8_t* p, const uint8_t* small) const {
  const size_t length = entry.length;
  if (std::memcmp(p, text_.data() + entry.from, length) == 0) return 0;
  if (std::memcmp(p, small, length) == 0) return 1;
  // The capital first and the capitals, a code point at a time against the
  // small form.
  bool capital_first = true, capitals = true;
  for (size_t i = 0; i < length && (capital_first || capitals);) {
    const size_t n = sequence_length(small[i]);
    const uint32_t big = capital(code_at(small + i, n));
    std::string bytes;
    encode(big, bytes);
    const bool same_big = bytes.size() == n && std::memcmp(p + i, bytes.data(), n) == 0;
    const bool same_small = std::memcmp(p + i, small + i, n) == 0;
    if (i == 0) {
      capital_first = same_big;
    } else {
      capital_first = capital_first && same_small;
    }
    capitals = capitals && same_big;
    i += n;
  }
  return capital_first ? 2 : capitals ? 3 : -1;
}

bool WordList::match(const uint8_t* p, const uint8_t* end, WordMatch& found, bool* ran_out) const {
  // The input's small form as far as the walk went, and the keys that end
  // along the way, longest last.
  uint8_t held[256];
  std::string longer;
  if (longest_ + 2 > sizeof held) longer.resize(longest_ + 2);
  uint8_t* const small = longer.empty() ? held : reinterpret_cast<uint8_t*>(longer.data());
  const size_t room = longer.empty() ? sizeof held : longer.size();
  int32_t ends[64];
  size_t lengths[64];
  size_t count = 0;
  uint32_t node = 0;
  size_t walked = 0;
  if (ran_out != nullptr) *ran_out = false;
  for (;;) {
    if ((ends_[node / 64] >> (node % 64) & 1) != 0 && count < 64) {
      ends[count] =
          static_cast<int32_t>(heads_[ends_before_[node / 64] +
                                      ones(ends_[node / 64] & ((uint64_t{1} << (node % 64)) - 1))]);
      lengths[count++] = walked;
    }
    const uint8_t* const q = p + walked;
    if (q == end || walked + 2 > room) {
      if (ran_out != nullptr && q == end) *ran_out = true;
      break;
    }
    // The next character made small: a letter of two bytes stays two.
    size_t n = 1;
    small[walked] = static_cast<uint8_t>(*q - 'A') < 26 ? *q | 0x20 : *q;
    if (*q >= 0xC2 && *q < 0xE0) {
      if (q + 1 == end) {
        if (ran_out != nullptr) *ran_out = true;
        break;
      }
      if ((q[1] & 0xC0) == 0x80) {
        const uint32_t c = kirilex::small(code_at(q, 2));
        small[walked] = static_cast<uint8_t>(0xC0 | c >> 6);
        small[walked + 1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        n = 2;
      }
    }
    bool went = true;
    for (size_t k = 0; k < n && went; ++k) {
      const uint8_t byte = small[walked + k];
      if (node == 0) {
        node = root_[byte];
        went = node != 0;
        continue;
      }
      if (node < bits_.size() / 4) {
        const uint64_t* const row = bits_.data() + node * 4;
        const uint64_t below = (uint64_t{1} << (byte % 64)) - 1;
        went = (row[byte / 64] >> (byte % 64) & 1) != 0;
        uint32_t rank = ones(row[byte / 64] & below);
        for (int w = 0; w < byte / 64; ++w) rank += ones(row[w]);
        node = first_child_[node] + rank;
        continue;
      }
      const uint8_t* const first = label_.data() + first_child_[node];
      const uint8_t* const last = label_.data() + first_child_[node + 1];
      const uint8_t* at = first;
      while (at < last && *at < byte) ++at;
      went = at < last && *at == byte;
      node = static_cast<uint32_t>(at - label_.data());
    }
    if (!went) break;
    walked += n;
  }
  while (count-- > 0) {
    const size_t length = lengths[count];
    // Of the entries with this key, the first that has the input's case
    // form.
    int form = -1;
    int32_t e = ends[count];
    for (; e >= 0; e = entries_[e].next_same) {
      form = case_form(entries_[e], p, small);
      if (form >= 0) break;
    }
    if (form < 0) continue;
    const Entry& entry = entries_[e];
    // A whole word ends where the next byte is no letter (or the input ends).
    if (entry.whole && p + length < end && lex::letter_length(p + length, end) != 0) continue;
    found.length = length;
    found.written =
        entry.stays ? std::string_view(reinterpret_cast<const char*>(p), length)
                    : std::string_view(text_.data() + entry.written + form * entry.written_length,
                                       entry.written_length);
    found.stays = entry.stays;
    return true;
  }
  return false;
}

const uint8_t* WordList::next_start(const uint8_t* from, const uint8_t* last,
                                    const uint8_t* end) const {
  const uint8_t* q = from;
  // Eight places at a time: those after an ASCII byte that is no letter,
  // and those after the end of a multi-byte character, which are word
  // starts where that character is no letter.
  constexpr uint64_t kHigh = 0x8080808080808080;
  while (std::endian::native == std::endian::little && q + 8 <= last) {
    uint64_t before, here;
    std::memcpy(&before, q - 1, sizeof before);
    std::memcpy(&here, q, sizeof here);
    uint64_t starts = ~word_bytes(before) & kHigh;
    uint64_t after_high = before & ~(here & ~(here << 1)) & kHigh;
    if (letters_first_) {
      // No entry begins with an ASCII byte that is no letter.
      starts &= word_bytes(here);
      after_high &= word_bytes(here);
    }
    for (uint64_t places = starts | after_high; places != 0; places &= places - 1) {
      const uint64_t bit = places & (~places + 1);
      const uint8_t* const at = q + (std::countr_zero(places) >> 3);
      if ((after_high & bit) != 0 && lex::letter_before(at)) continue;
      if (may_match(at, end)) return at;
    }
    q += 8;
  }
  for (; q < last; ++q)
    if (!lex::letter_before(q) && may_match(q, end)) return q;
  return last;
}

}  // namespace kirilex
