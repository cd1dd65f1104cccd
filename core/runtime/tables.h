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

namespace lex {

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

  // echo_first[condition * 256 + byte]: the state after `byte` from the
  // condition's entry when the rule that state accepts only echoes and has
  // no trailing context, else 0. When the next byte leads from it to the
  // dead state, the byte alone is a token that is copied: a blank between
  // words costs two lookups.
  const uint32_t* echo_first;  // [condition_count * 256]

  // The memo's second test (scanner.h): a mark of state m also fails state
  // s when bit s % 64 of covered[cover_row[m] + s / 64] is set (m and s as
  // indices, id >> shift). cover_row holds word offsets; the row at offset
  // 0 is all zero, and serves the dead state (a mark not known). Every
  // other row also holds the dead state (bit 0), which no input takes to
  // an accept. Equal rows are stored once.
  const uint32_t* cover_row;  // [state_count]
  const uint64_t* covered;    // [rows * ((state_count + 63) / 64)]
};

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
