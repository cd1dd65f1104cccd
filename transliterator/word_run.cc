// The plain-word fast path (see word_run.h).
#include "transliterator/word_run.h"

#include <cstring>

namespace kirilex {
namespace {

// Bytes after a word with which a rule that starts inside the word could go
// on: letters and digits (words with q, w, x, y; e-mail local parts), and
// - + . _ @ : & (addresses, dotted names, schemes, "&nbsp;" digraphs).
constexpr std::array<bool, 256> kContinuesWord = [] {
  std::array<bool, 256> table{};
  for (int b = '0'; b <= '9'; ++b) table[b] = true;
  for (int b = 'A'; b <= 'Z'; ++b) table[b] = table[b + 32] = true;
  for (char c : std::string_view("-+._@:&")) table[static_cast<uint8_t>(c)] = true;
  return table;
}();

// Longer runs of letters are left to the automaton (they are not words,
// and the output room for a word is reserved at once).
constexpr size_t kLongestWord = 4096;

}  // namespace

size_t transliterate_word(const LetterTable& table, const uint8_t* p, const uint8_t* end,
                          lex::OutputWriter& out, size_t& blocked) {
  blocked = 1;
  if (!table.enabled) return 0;
  // One pass: the letters are written into reserved room as they are read,
  // and committed only when the word turns out to qualify. Each letter
  // takes at most two output bytes per input byte.
  uint8_t* const start = out.reserve(2 * kLongestWord + 8);
  uint8_t* d = start;
  const uint8_t* q = p;
  const uint8_t* const limit =
      end - p > static_cast<ptrdiff_t>(kLongestWord) ? p + kLongestWord : end;
  bool ng = false;  // "ng" occurs: the word may hold "English"
  uint8_t previous = 0;
  while (q < limit) {
    uint8_t key;
    const size_t length = letter_key(q, end, key);
    if (length == 0) break;  // the bytes at hand end inside a letter
    if (table.letter[key] == 0) break;
    if (table.starts_digraph[key] && q + length < end) {
      uint8_t second;
      const size_t second_length = letter_key(q + length, end, second);
      if (second_length != 0 && table.ends_digraph[second]) {
        if (const uint32_t pair = table.digraph(key, second); pair != 0) {
          d += lex::OutputWriter::encode_utf8(pair, d);
          q += length + second_length;
          previous = second;
          continue;
        }
      }
    }
    ng |= previous == 'n' && key == 'g';
    previous = key;
    std::memcpy(d, table.utf8[key].data(), 4);
    d += table.utf8_length[key];
    q += length;
  }
  if (q > p) blocked = static_cast<size_t>(q - p);
  // The byte after the word must be at hand and end every longer match.
  if (q == p || q >= limit || kContinuesWord[*q]) return 0;
  uint8_t key;
  if (letter_key(q, end, key) == 0) return 0;  // a letter cut by the end of the bytes at hand
  const size_t length = static_cast<size_t>(q - p);
  static constexpr char kEnglish[] = "nglish";
  if (ng && memmem(p, length, kEnglish, 6) != nullptr) return 0;
  out.commit(static_cast<size_t>(d - start));
  return length;
}

}  // namespace kirilex
