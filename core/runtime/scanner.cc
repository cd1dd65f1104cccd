// SPDX-License-Identifier: MIT
// The match loop, the trailing-context cut and the start-condition stack
// (see scanner.h for the algorithm).
#include "core/runtime/scanner.h"

#include <algorithm>

#include "core/runtime/accel_search.h"
#include "core/runtime/counters.h"

namespace lex {

void ScannerCore::fatal(const Fault& fault) {
  out_.flush();
  fatal_error(fault);
}

void ScannerCore::push_state(int condition) {
  if (stack_.size() == stack_.capacity()) {
    // The stack grows by 25 entries at a time.
    try {
      stack_.reserve(stack_.capacity() + 25);
    } catch (const std::bad_alloc&) {
      fatal(kStackNoMemory);
    }
  }
  stack_.push_back(condition_);
  condition_ = condition;
}

void ScannerCore::pop_state() {
  if (stack_.empty()) fatal(kStackUnderflow);
  condition_ = stack_.back();
  stack_.pop_back();
}

int ScannerCore::longest_match(size_t& end) {
  tally(Counter::kMatchLoop);
  const uint8_t* byte_class = tables_.byte_class;
  const uint32_t* next = tables_.next;
  const uint16_t* info = tables_.info;
  const uint32_t* cover_row = tables_.cover_row;
  const uint64_t* covered = tables_.covered;
  const uint32_t shift = tables_.shift;
  uint8_t* bytes = buffer_.bytes();
  uint32_t state = entry_after(tables_, condition_, bytes + pos_);
  Mark* marks = buffer_.marks();
  size_t held = buffer_.held();
  // A step at i reads bytes[i] and the mark of position i + 1: both must be
  // there, so the loop stops at `limit` to read more or clear more marks.
  auto limit_of = [this](size_t held_now) { return std::min(held_now, buffer_.clean_end()); };
  size_t limit = limit_of(held);
  size_t i = pos_;
  // The end of the last accept. Its rule is read off the state marked
  // there when the attempt ends: a step marks every position it passes,
  // and a jump marks the one where it ends in an accepting state. (No
  // later attempt reads a mark up to the winning end.)
  size_t last_end = pos_;
  // Jumps of accelerated states: their marks are written when the attempt
  // ends, and only past the winning end (inside it they are never read).
  // A long tag that is one match then costs no marks at all.
  using Jump = ScanBuffer::MarkRange;
  constexpr int kPendingJumps = 8;
  Jump jumps[kPendingJumps];
  int jump_count = 0;
  // At the end of the attempt, the buffer keeps them as ranges of
  // positions and writes them when first needed, so that a long failed tag
  // costs no marks either. More jumps than fit here wait in the buffer
  // (defer_marks) until then.
  auto mark_jumps = [&](size_t after) {
    for (int k = 0; k < jump_count; ++k) {
      const size_t from = std::max(jumps[k].from, after);
      if (jumps[k].to <= from) continue;
      if (buffer_.mark_failed(from, jumps[k].to, jumps[k].state)) continue;
      std::fill(marks + from + 1, marks + jumps[k].to + 1, jumps[k].state);
    }
    jump_count = 0;
  };
  // In an accelerated state, which stays itself up to the next occurrence
  // of one of its leaving bytes, or in a state that stays in ranges of
  // bytes (`in_ranges`), up to the next byte outside them: jumps there;
  // every position passed is to be marked with the state. False when that
  // is the next byte.
  auto jump = [&](uint16_t state_info, bool in_ranges = false) {
    const size_t index = state >> shift;
    const uint8_t* found =
        in_ranges
            ? find_first_outside(bytes + i, bytes + held,
                                 tables_.stay_ranges + index * 2 * kStayRanges)
            : find_first_of(bytes + i, bytes + held, tables_.accel_bytes + index * kAccelBytes);
    const size_t stop = static_cast<size_t>(found - bytes);
    if (stop == i) return false;
    // A jump that goes on where the last one stopped, or one step after it
    // (a block was read in between), extends it.
    Jump* last = jump_count > 0 ? &jumps[jump_count - 1] : nullptr;
    const Mark marked = mark_of(state, shift);
    if (last != nullptr && last->state == marked && (last->to == i || last->to + 1 == i)) {
      last->to = stop;
    } else {
      if (jump_count == kPendingJumps) {
        buffer_.defer_marks(std::span<const Jump>(jumps, jump_count));
        jump_count = 0;
      }
      // The range holds the position it starts from, which is in the
      // state too: where the marks are sampled (ScanBuffer::sample_marks),
      // a later attempt in that state stops there, before a jump of its
      // own, which reads no marks, takes it past them.
      jumps[jump_count++] = {i - 1, stop, marked};
    }
    buffer_.marks_written(stop);
    limit = limit_of(held);
    i = stop;
    if (state_info & kAcceptRule) {
      // The mark of the last accept tells its rule (see below).
      last_end = i;
      marks[i] = marked;
    }
    return true;
  };
  // An attempt that is still in a state that stays in ranges of bytes
  // after kStepsBetweenLooks steps, or after a block was read, is in a long
  // run of them: the rest of the run is one jump. Words are shorter, and
  // their steps stay plain.
  auto stays_in_ranges = [&] { return i > pos_ && tables_.stays_in_ranges[state >> shift] != 0; };
  // A long attempt keeps its marks whole for `window` positions behind its
  // head; those further back, up to `sampled_to`, the buffer keeps only at
  // sampled positions, so that a long attempt that steps holds few marks.
  // The mark at the last accept tells its rule: it is kept aside first.
  const size_t window = buffer_.marks_window();
  size_t sampled_to = pos_;
  Mark accept_mark = 0;
  auto sample_behind = [&] {
    const size_t to = i - window;
    if (last_end > sampled_to && last_end <= to) accept_mark = marks[last_end];
    buffer_.sample_marks(sampled_to, to, std::span<const Jump>(jumps, jump_count));
    sampled_to = to;
  };
  for (;;) {
    if (i - sampled_to > 2 * window) sample_behind();
    if (i >= limit && i < held) {
      buffer_.clean_marks(pos_, i + 1 + kCleanAhead);
      limit = limit_of(held);
    }
    if (i == held) {
      size_t moved;
      bool more = buffer_.refill(pos_, moved);
      moved_back(moved);
      i -= moved;
      last_end -= moved;
      sampled_to -= moved;
      for (int k = 0; k < jump_count; ++k) {
        jumps[k].from -= moved;
        jumps[k].to -= moved;
      }
      bytes = buffer_.bytes();
      marks = buffer_.marks();
      held = buffer_.held();
      if (!more) break;
      // An accelerated state goes on jumping through the new block without
      // a step, and so without touching its marks: a tag of many megabytes
      // then reads no mark at all.
      if (i > pos_) {
        const uint16_t state_info = info[state >> shift];
        if ((state_info & kAccelerated) && jump(state_info)) continue;
        if (stays_in_ranges() && jump(state_info, true)) continue;
      }
      buffer_.clean_marks(pos_, i + 1 + kCleanAhead);
      limit = limit_of(held);
    }
    if (i >= limit) continue;  // marks cleaned, or more read: look again
    // The steps up to `limit`, with what they touch in registers: a step
    // reads the byte at k and the mark after it. The dead state has index
    // 0, which equals a mark not known, and every other mark covers it
    // (table_emitter.cc): the one test against the mark also ends the
    // attempt at the dead state.
    size_t k = i;
    const size_t stop = std::min(limit, i + kStepsBetweenLooks);
    size_t now = state;
    uint16_t now_info = 0;
    size_t accept_end = last_end;
    bool ended = false;
    while (k < stop) {
      now = next[now + byte_class[bytes[k]]];
      ++k;
      const uint32_t index = static_cast<uint32_t>(now >> shift);
      const uint32_t seen = marks[k];
      if (seen == index || (seen != 0 && mark_covers(cover_row, covered, seen, index))) {
        ended = true;
        break;
      }
      marks[k] = static_cast<Mark>(index);
      now_info = info[index];
      if (now_info == 0) continue;
      if (now_info & kAcceptRule) accept_end = k;
      if (now_info & kAccelerated) break;
    }
    i = k;
    last_end = accept_end;
    state = static_cast<uint32_t>(now);
    if (ended) break;
    if (now_info & kAccelerated) {
      jump(now_info);
    } else if (stays_in_ranges()) {
      jump(now_info, true);
    }
  }
  const Mark won = last_end <= sampled_to ? accept_mark : marks[last_end];
  const int last_rule = last_end > pos_ ? info[won] & kAcceptRule : 0;
  if (last_rule == 0) fatal(kEndOfBufferMissed);  // the default rule always matches
  // The samples first: the jumps are the latest word in their spans.
  buffer_.end_attempt(last_end);
  mark_jumps(last_end);
  examined_ += i - pos_;
  end = last_end;
  return last_rule;
}

size_t ScannerCore::trailing_cut(int rule, size_t length) {
  return lex::trailing_cut(tables_, rule, buffer_.bytes() + pos_, length);
}

}  // namespace lex
