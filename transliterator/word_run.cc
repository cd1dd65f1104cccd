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
  // The extent of the word.
  const uint8_t* q = p;
  bool complete = true;  // the bytes at hand hold the byte after the word
  bool ng = false;       // "ng" occurs: the word may hold "English"
  uint8_t previous = 0;
  while (q < end) {
    uint8_t key;
    size_t length = letter_key(q, end, key);
    if (length == 0) complete = false;
    if (key == 0 || table.letter[key] == 0) break;
    ng |= previous == 'n' && key == 'g';
    previous = key;
    q += length;
  }
  if (q > p) blocked = static_cast<size_t>(q - p);
  if (q == p || q == end || !complete || kContinuesWord[*q]) return 0;
  const size_t length = static_cast<size_t>(q - p);
  if (length > kLongestWord) return 0;
  static constexpr char kEnglish[] = "nglish";
  if (ng && memmem(p, length, kEnglish, 6) != nullptr) return 0;
  // Letters and digraphs, left to right; each takes at most two output bytes
  // per input byte.
  uint8_t* const start = out.reserve(2 * length + 4);
  uint8_t* d = start;
  const uint8_t* at = p;
  while (at < q) {
    uint8_t first;
    size_t taken = letter_key(at, q, first);
    if (table.starts_digraph[first] && at + taken < q) {
      uint8_t second;
      size_t second_length = letter_key(at + taken, q, second);
      if (uint32_t pair = table.digraph(first, second); pair != 0) {
        d += lex::OutputWriter::encode_utf8(pair, d);
        at += taken + second_length;
        continue;
      }
    }
    std::memcpy(d, table.utf8[first].data(), 4);
    d += table.utf8_length[first];
    at += taken;
  }
  out.commit(static_cast<size_t>(d - start));
  return length;
}

}  // namespace kirilex
