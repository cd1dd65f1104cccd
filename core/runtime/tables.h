// SPDX-License-Identifier: MIT
// Layout of the compiled automaton tables of one rule set.
//
// The build-time compiler (rulegen) emits one DfaTables object per program;
// the scanner reads nothing else. All start conditions share one automaton:
// a start condition is only an entry state. State ids are premultiplied by
// the stride (a power of two at least the number of byte classes), so a step
// is one load: next[state + byte_class[byte]]. The dead state is id 0: a
// match attempt ends when it is reached.
#pragma once

#include <cstdint>

#include "core/runtime/word_chars.h"

namespace lex {

// Plain spans (core/compiler/plain_spans.cc, core/runtime/plain_span.h): what
// a fast path needs, in one start condition, to convert a stretch of text
// in which every token is one byte, one two-byte character or one digraph,
// without the automaton. Everything here is derived from the automaton.
struct PlainSpanTables {
  // 0 when plain spans are off in this condition.
  uint32_t enabled;
  // form[b]: what byte b writes in a span: up to three bytes from the low
  // end, their count in bits 24-31. The lead byte of a two-byte token
  // writes nothing and its continuation byte the token's output.
  const uint32_t* form;  // [256]
  // The same as byte planes for the vector writers: each form's first
  // byte, its second byte, and its length (3 for a form of three bytes).
  const uint8_t* form_planes;  // [3 * 256]
  // inside[b]: b continues a two-byte token, so no span starts at it.
  const uint8_t* inside;  // [256]
  // The test of the bytes x, y at t and t + 1, b = first[x] & second[y]:
  // a bit of kStopBits when the span must end at t or before (a match that
  // is not a plain token may hold the byte at t), kDigraphBit when a
  // digraph may start at t (core/compiler/pair_buckets.cc).
  const uint16_t* first;   // [256]
  const uint16_t* second;  // [256]
  // The same as byte planes for the vector kernels: the low bytes of
  // first, its high bytes, the low bytes of second, its high bytes.
  const uint8_t* planes;  // [4 * 256]
  // Digraphs: head_row[x] is the row of a head x (0: none); digraph[row *
  // 256 + key] the digraph's output as in `form` (0: none), where the key
  // is the second byte when it is ASCII, else second_key[(lead & 0x1F) << 6
  // | (continuation & 0x3F)] (0: none) for a two-byte second letter.
  const uint8_t* head_row;    // [256]
  const uint8_t* second_key;  // [2048]
  const uint32_t* digraph;    // [rows * 256]
  // The back-off automaton (core/compiler/back_off.cc), read backwards from a
  // stop: back_next[state + back_class[b]], ids premultiplied by
  // back_classes, the dead state 0, back_start the state before the stop's
  // byte; back_accept[state] (by the premultiplied id, so that a step
  // needs no division) when a match that is not a
  // plain token may start at the byte just read.
  const uint8_t* back_class;   // [256]
  const uint32_t* back_next;   // [back states * back_classes]
  const uint8_t* back_accept;  // [back states * back_classes]
  uint32_t back_classes;
  uint32_t back_start;
};

inline constexpr uint8_t kBackAnywhere = 1;
inline constexpr uint8_t kBackAtWord = 2;

inline constexpr uint16_t kStopBits = 0x7FFF;
inline constexpr uint16_t kDigraphBit = 0x8000;

struct DfaTables {
  // Class of each input byte. NUL always has the class of 0x01.
  const uint8_t* byte_class;  // [256]

  // Transitions: next[id + class] is the id of the next state (premultiplied).
  const uint32_t* next;  // [state_count << shift]
  uint32_t shift;        // log2 of the stride
  uint32_t state_count;  // including the dead state 0

  // Per state, indexed by id >> shift: the rule it accepts (kAcceptRule
  // bits; 0 for none, and among several rules the lowest-numbered), and
  // kAccelerated for a state that stays in itself on every byte but one to
  // three, accel_bytes[3 * state ...] (the scanner skips to the first of
  // them with a block search; a set of fewer bytes repeats its first). One
  // load per step tells whether anything but a plain step is needed.
  const uint16_t* info;        // [state_count]
  const uint8_t* accel_bytes;  // [3 * state_count]

  // Per state: 1 when it stays in itself on the bytes of at most
  // kStayRanges ranges (and on no other byte), stay_ranges[2 * kStayRanges
  // * state ...]: their first bytes, then their lengths less one; fewer
  // ranges repeat the first. A long match attempt in such a state (a run
  // of letters) skips to the first byte outside them. The flag is not in
  // info, so that the steps through a word stay plain steps.
  const uint8_t* stays_in_ranges;  // [state_count]
  const uint8_t* stay_ranges;      // [2 * kStayRanges * state_count]

  // Entry state of each start condition.
  const uint32_t* entry;  // [condition_count]
  uint32_t condition_count;

  // For a rule r/s with trailing context: entry of an automaton of r alone
  // (it accepts that rule's number wherever a match of r ends). 0 for rules
  // without trailing context. Indexed by rule number.
  const uint32_t* trail_head;  // [rule_count + 1]
  uint32_t rule_count;         // the default rule is rule_count

  // solo[condition * 256 + byte]: the rule that takes exactly this one byte
  // when a match starts with it in that condition, because no longer match
  // can start with it; 0 when the automaton must be run. The rule number is
  // or-ed with kSoloEchoOnly when that rule's action is just echo.
  const uint16_t* solo;  // [condition_count * 256]

  // memo_first[2 * (condition * 256 + byte)]: the state after `byte` from
  // the condition's entry, and then the output of the rule that state
  // accepts when that rule only echoes or emits one code point (of at most
  // three bytes) and has no trailing context: its bytes from the low end,
  // their count in bits 24-31; else 0. The memo's token loops
  // (memo_tokens.h) take a token's first byte with this one lookup.
  const uint32_t* memo_first;  // [2 * condition_count * 256]

  // The memo's second test (scanner.h): a mark of state m also fails state
  // s when bit s % 64 of covered[cover_row[m] + s / 64] is set (m and s as
  // indices, id >> shift). cover_row holds word offsets; the row at offset
  // 0 is all zero, and serves the dead state (a mark not known). Every
  // other row also holds the dead state (bit 0), which no input takes to
  // an accept. Equal rows are stored once.
  const uint32_t* cover_row;  // [state_count]
  const uint64_t* covered;    // [rows * ((state_count + 63) / 64)]

  // Plain spans, per start condition (above).
  const PlainSpanTables* plain;  // [condition_count]

  // Bytes that stand alone: bit c % 64 of alone[alone_row[condition * 256
  // + b] + c / 64] is set when the byte b, at the start of a match in that
  // condition, is the whole match because the automaton dies on the byte c
  // after it (a "<" before a blank, say). Equal rows are stored once; row 0
  // is all zero and serves the solo bytes, which stand alone before any.
  const uint32_t* alone_row;  // [condition_count * 256]
  const uint64_t* alone;      // [rows * 4]

  // rule_output[rule]: what a fast path may write for a match of the rule
  // without running its action: kEchoOutput when the action only echoes,
  // the code point's bytes (low end first, their count in bits 24-31) when
  // it only emits one of at most three bytes, 0 for any other action. For a
  // rule with trailing context it is the output of the match once cut to
  // its head (trail_head).
  const uint32_t* rule_output;  // [rule_count + 1]

  // Entry state of each start condition where a word starts: the character
  // before the match is no letter (letter_before), or there is none. It
  // equals `entry` in a condition none of whose rules needs a word start
  // (\< in a pattern). In the others, solo, memo_first and alone say
  // nothing of the bytes on which the two entries go apart, and a plain
  // span's back-off tells the starts that need a word start (kBackAtWord).
  const uint32_t* word_entry;  // [condition_count]
};

// The entry of `condition` for a match that starts at `at`: where the
// character before is a letter, or where a word starts (word_chars.h).
inline uint32_t entry_after(const DfaTables& t, int condition, const uint8_t* at) {
  return letter_before(at) ? t.entry[condition] : t.word_entry[condition];
}

inline constexpr uint32_t kEchoOutput = 0xFFFFFFFF;

// The memo's marks (scanner.h) hold states by index (id >> shift), in 16
// bits: half the memory of an id, and a long match attempt touches half the
// pages. 0 is the dead state, which no mark needs: it means "not known".
using Mark = uint16_t;
inline constexpr uint32_t kMostMarkedStates = 65536;
inline Mark mark_of(uint32_t id, uint32_t shift) { return static_cast<Mark>(id >> shift); }

// Whether a mark of state index `mark` fails the state of index `state`
// too (two loads more than the test for equal states), from the tables'
// cover_row and covered.
inline bool mark_covers(const uint32_t* cover_row, const uint64_t* covered, uint32_t mark,
                        uint32_t state) {
  return (covered[cover_row[mark] + (state >> 6)] >> (state & 63)) & 1;
}
inline bool mark_covers(const DfaTables& t, uint32_t mark, uint32_t state) {
  return mark_covers(t.cover_row, t.covered, mark, state);
}

// Whether a mark fails the state of id `id`: it holds that state, or one
// that covers it.
inline bool mark_fails(const DfaTables& t, Mark mark, uint32_t id) {
  const Mark index = mark_of(id, t.shift);
  return mark == index || (mark != 0 && mark_covers(t, mark, index));
}

inline constexpr uint16_t kAcceptRule = 0x7FFF;
inline constexpr uint16_t kAccelerated = 0x8000;
inline constexpr int kAccelBytes = 3;
inline constexpr int kStayRanges = 8;

inline constexpr uint16_t kSoloEchoOnly = 0x8000;
inline constexpr uint16_t kSoloRule = 0x7FFF;

}  // namespace lex
