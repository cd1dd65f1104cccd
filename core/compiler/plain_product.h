// SPDX-License-Identifier: MIT
// The tokens a plain-span fast path writes itself, and the automaton of
// every other match, for one start condition (see plain_spans.h).
//
// A plain token is one of four shapes, each a match whose rule only echoes
// or emits one code point (of at most three UTF-8 bytes) and has no
// trailing context:
//   - one byte;
//   - a two-byte UTF-8 sequence (lead C2-DF, one continuation byte);
//   - a digraph: an ASCII byte that is a plain token alone, followed by an
//     ASCII byte or a two-byte sequence, where the pair's rule emits.
// The fast path cuts text into these shapes left to right, longest first.
// That agrees with the automaton wherever no longer match starts, so what
// it must know is where longer matches can start: the matches that are not
// plain tokens. The product of the automaton with a small tracker of the
// shape read so far holds exactly those: a product state accepts "other"
// when its automaton state accepts a rule and the shape read so far is not
// a plain token for that rule. Where a word starts the automaton has an
// entry of its own: the product starts there too, and a match of a rule
// that needs a word start is never plain.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/compiler/compile.h"

namespace lex {

// The plain tokens of one condition, by their bytes.
struct PlainTokens {
  // single[b]: the output of byte b as a token alone (its bytes, at most
  // three), or empty with `single_plain[b]` false when b alone is no plain
  // token.
  std::array<bool, 256> single_plain{};
  std::array<std::vector<uint8_t>, 256> single;
  // two_byte[(lead - 0xC0) * 64 + (cont & 0x3F)]: the output of a two-byte
  // sequence as one token; empty when it is none.
  std::array<std::vector<uint8_t>, 32 * 64> two_byte;
  // Digraphs: head byte, the second unit (one ASCII byte, or a lead and a
  // continuation byte), the output.
  struct Digraph {
    uint8_t head;
    std::vector<uint8_t> second;
    std::vector<uint8_t> form;
  };
  std::vector<Digraph> digraphs;
};

// What the tracker has read: nothing, one byte (an ASCII byte that is a
// plain token, a lead, or any other), two or three bytes of a plain shape,
// or more than any plain token.
enum class Shape : uint8_t {
  kStart,
  kAscii,
  kLead,
  kOne,
  kPair,
  kAsciiLead,
  kTwoByte,
  kTriple,
  kLong
};

// Bytes as the product tells them apart: the automaton's class and what
// the shape tracker needs of the byte.
struct ProductClasses {
  int count = 0;
  std::array<int, 256> of{};
};

struct PlainProduct {
  ProductClasses classes;
  std::vector<std::vector<int>> next;  // next[state][class]; -1 is dead
  std::vector<bool> other;             // accepts a match that is not a plain token
  std::vector<bool> live;              // can reach a state that is `other`
  int start = 0;
  // Where a word starts (the condition's entry for rules that need one);
  // `start` where none of its rules does.
  int word_start = 0;
};

// Rule outputs as the fast paths need them: by rule number, whether the
// rule is a plain-token rule and what it writes for `text`.
bool plain_rule(const CompiledRuleSet& compiled, int rule);
std::vector<uint8_t> plain_output(const CompiledRuleSet& compiled, int rule,
                                  const std::vector<uint8_t>& text);

PlainTokens plain_tokens(const CompiledRuleSet& compiled, int condition);
PlainProduct plain_product(const CompiledRuleSet& compiled, int condition,
                           const PlainTokens& tokens);

}  // namespace lex
