// SPDX-License-Identifier: MIT
// Reading word lists and matching their words (see word_list.h).
#include "transliterator/word_list.h"

#include <algorithm>
#include <deque>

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

WordList::WordList(const std::vector<WordEntry>& entries, bool to_latin) {
  // Every case form of every entry, with what is written for it; of equal
  // forms the first entry's counts.
  struct Input {
    std::string bytes;
    uint32_t form;
  };
  std::vector<Input> inputs;
  for (const WordEntry& entry : entries) {
    const bool stays = entry.written.empty();
    if (to_latin && stays) continue;
    const std::string& from = to_latin ? entry.written : entry.word;
    const std::string& to = to_latin ? entry.word : entry.written;
    std::string seen[4];
    int count = 0;
    for (const Case form : {Case::kAsWritten, Case::kSmall, Case::kCapitalFirst, Case::kCapitals}) {
      std::string input = in_case(from, form);
      // A form that an earlier one of the entry already is (a word in
      // small letters) is held once.
      if (std::find(seen, seen + count, input) != seen + count) continue;
      seen[count++] = input;
      forms_.push_back({stays ? std::string() : in_case(to, form), stays, entry.whole});
      longest_ = std::max(longest_, input.size());
      const auto first = static_cast<uint8_t>(input[0]);
      if (input.size() == 1) {
        single_[first] = 1;
      } else {
        const auto second = static_cast<uint8_t>(input[1]);
        first_pairs_[static_cast<size_t>(first) << 5 | second >> 3] |=
            static_cast<uint8_t>(1u << (second & 7));
      }
      inputs.push_back({std::move(input), static_cast<uint32_t>(forms_.size() - 1)});
    }
  }
  // The trie level by level, sorting as it goes (a radix sort from the
  // first byte): a node is a range of `order`, the inputs that share its
  // bytes, ordered there by the byte after them (of equal inputs, the first
  // entry's first); its children, the ranges that share one byte more,
  // follow each other in `edges_`.
  std::vector<uint32_t> order(inputs.size()), spare(inputs.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  struct Pending {
    uint32_t lo, hi, depth;
  };
  std::deque<Pending> queue{{0, static_cast<uint32_t>(inputs.size()), 0}};
  size_t queued = 1;  // the nodes made so far
  auto byte_at = [&inputs](uint32_t i, size_t depth) {
    const std::string& bytes = inputs[i].bytes;
    return depth < bytes.size() ? static_cast<uint8_t>(bytes[depth]) + 1 : 0;  // 0: ends here
  };
  while (!queue.empty()) {
    auto [lo, hi, depth] = queue.front();
    queue.pop_front();
    // A stable sort of the range by the byte at `depth`: by insertion in a
    // short range, else by counting.
    if (hi - lo <= 32) {
      for (size_t i = lo + 1; i < hi; ++i) {
        const uint32_t moving = order[i];
        const int byte = byte_at(moving, depth);
        size_t j = i;
        for (; j > lo && byte_at(order[j - 1], depth) > byte; --j) order[j] = order[j - 1];
        order[j] = moving;
      }
    } else {
      uint32_t counts[258] = {};
      for (size_t i = lo; i < hi; ++i) ++counts[byte_at(order[i], depth) + 1];
      for (int b = 1; b < 258; ++b) counts[b] += counts[b - 1];
      for (size_t i = lo; i < hi; ++i) spare[lo + counts[byte_at(order[i], depth)]++] = order[i];
      std::copy(spare.begin() + static_cast<ptrdiff_t>(lo),
                spare.begin() + static_cast<ptrdiff_t>(hi),
                order.begin() + static_cast<ptrdiff_t>(lo));
    }
    Node node;
    if (lo < hi && byte_at(order[lo], depth) == 0) {
      node.form = static_cast<int32_t>(inputs[order[lo]].form);
      while (lo < hi && byte_at(order[lo], depth) == 0) ++lo;
    }
    node.first_child = static_cast<uint32_t>(edges_.size());
    while (lo < hi) {
      const int byte = byte_at(order[lo], depth);
      size_t group = lo;
      while (group < hi && byte_at(order[group], depth) == byte) ++group;
      edges_.push_back({static_cast<uint8_t>(byte - 1), static_cast<uint32_t>(queued++)});
      queue.push_back({lo, static_cast<uint32_t>(group), depth + 1});
      lo = static_cast<uint32_t>(group);
    }
    node.child_count = static_cast<uint32_t>(edges_.size() - node.first_child);
    nodes_.push_back(node);
  }
  for (uint32_t e = 0; e < nodes_[0].child_count; ++e) root_[edges_[e].byte] = edges_[e].node;
}

bool WordList::match(const uint8_t* p, const uint8_t* end, WordMatch& found, bool* ran_out) const {
  // The forms that end along the way, longest last.
  int32_t ends[64];
  size_t lengths[64];
  size_t count = 0;
  uint32_t node = 0;
  if (ran_out != nullptr) *ran_out = false;
  for (const uint8_t* q = p;; ++q) {
    if (nodes_[node].form >= 0 && count < 64) {
      ends[count] = nodes_[node].form;
      lengths[count++] = static_cast<size_t>(q - p);
    }
    if (q == end) {
      if (ran_out != nullptr) *ran_out = true;
      break;
    }
    if (node == 0) {
      // The root's children by byte, one lookup.
      node = root_[*q];
      if (node == 0) break;
      continue;
    }
    const Edge* first = edges_.data() + nodes_[node].first_child;
    const Edge* last = first + nodes_[node].child_count;
    const Edge* at =
        std::lower_bound(first, last, *q, [](const Edge& e, uint8_t b) { return e.byte < b; });
    if (at == last || at->byte != *q) break;
    node = at->node;
  }
  while (count-- > 0) {
    const Form& form = forms_[ends[count]];
    const size_t length = lengths[count];
    // A whole word ends where the next byte is no letter (or the input ends).
    if (form.whole && p + length < end && lex::is_word_byte(p[length])) continue;
    found.length = length;
    found.written = form.stays ? std::string_view(reinterpret_cast<const char*>(p), length)
                               : std::string_view(form.written);
    found.stays = form.stays;
    return true;
  }
  return false;
}

}  // namespace kirilex
