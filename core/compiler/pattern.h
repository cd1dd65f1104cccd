// SPDX-License-Identifier: MIT
// Syntax tree of a pattern, and the parser of the pattern notation.
//
// The notation (matching bytes, not characters):
//   a < 1          that byte              .            any byte but newline
//   [a-z_] [^>]    a set / negated set    \n \t \r     newline, tab, CR
//   \xHH           the byte HH            \. \/ \\ ... the punctuation itself
//   r* r+ r?       repetition             r{m,n} r{m,} r{n}   counted repetition
//   rs (r) r|s     concatenation, grouping, alternation
//   {NAME}         a named sub-pattern, standing in parentheses
//   ž              a non-ASCII letter: its UTF-8 bytes as one group
//   r/s            trailing context (once, at the top level)
//   \<r            r only where a word starts: the byte before the match is
//                  no ASCII letter and no byte of a multi-byte character
//                  (or there is none); only at the start of a pattern
// Quantifiers bind tighter than concatenation, concatenation tighter than |.
//
// The parser is a plain recursive descent over the pattern text. It resolves
// named sub-patterns while parsing, so the tree it returns holds only byte
// sets, concatenations, alternations and repetitions. NUL never differs from
// 0x01 for matching: every byte set holds byte 0 exactly when it holds 0x01.
#pragma once

#include <bitset>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/rule.h"

namespace lex {

using ByteSet = std::bitset<256>;

struct Node {
  enum class Kind { kEmpty, kBytes, kConcat, kAlternate, kRepeat };
  Kind kind = Kind::kEmpty;
  ByteSet bytes;                             // kBytes
  std::vector<std::unique_ptr<Node>> items;  // kConcat, kAlternate: the parts
  int min = 0, max = 0;                      // kRepeat of items[0]; max -1 = unbounded
};

using NodePtr = std::unique_ptr<Node>;

// A parsed pattern: the head r and, for r/s, the trailing context s.
struct Pattern {
  NodePtr head;
  NodePtr trail;            // null without trailing context
  bool word_start = false;  // \< : the match must start a word
};

// A malformed pattern: where (byte offset in the pattern text) and what.
class PatternError : public std::runtime_error {
 public:
  PatternError(size_t position, const std::string& what)
      : std::runtime_error(what), position_(position) {}
  size_t position() const { return position_; }

 private:
  size_t position_;
};

// Parses `text` with the named sub-patterns `definitions` (each of which may
// use the ones before it). Throws PatternError.
Pattern parse_pattern(std::string_view text, std::span<const Definition> definitions);

// True when `node` matches the empty text.
bool matches_empty(const Node& node);

// The largest count a counted repetition may give (keeps automata small).
inline constexpr int kMaxRepeat = 255;

}  // namespace lex
