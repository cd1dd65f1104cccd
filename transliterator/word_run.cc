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

}  // namespace

size_t transliterate_word(const LetterTable& table, const uint8_t* p, const uint8_t* end,
                          lex::OutputWriter& out, size_t& blocked) {
  blocked = 1;
  if (!table.enabled) return 0;
  // The extent of the word.
  const uint8_t* q = p;
  bool complete = true;  // the bytes at hand hold the byte after the word
  while (q < end) {
    uint8_t key;
    size_t length = letter_key(q, end, key);
    if (length == 0) complete = false;
    if (key == 0 || table.letter[key] == 0) break;
    q += length;
  }
  if (q > p) blocked = static_cast<size_t>(q - p);
  if (q == p || q == end || !complete || kContinuesWord[*q]) return 0;
  static constexpr char kEnglish[] = "nglish";
  if (q - p >= 6 && memmem(p, static_cast<size_t>(q - p), kEnglish, 6) != nullptr) return 0;
  // Letters and digraphs, left to right.
  const uint8_t* at = p;
  while (at < q) {
    uint8_t first;
    size_t length = letter_key(at, q, first);
    uint32_t code_point = table.letter[first];
    if (table.starts_digraph[first] && at + length < q) {
      uint8_t second;
      size_t second_length = letter_key(at + length, q, second);
      if (uint32_t pair = table.digraph(first, second); pair != 0) {
        code_point = pair;
        length += second_length;
      }
    }
    uint8_t* d = out.reserve(4);
    out.commit(lex::OutputWriter::encode_utf8(code_point, d));
    at += length;
  }
  return static_cast<size_t>(q - p);
}

}  // namespace kirilex
