// SPDX-License-Identifier: MIT
// ScanBuffer: the scanner's input buffer.
//
// The input is read from a ByteSource (a program's file, a string, or the
// library's caller)
// in blocks of at most 8192 bytes into `storage`, which
// has capacity + 2 bytes: the two bytes after the held bytes are always zero
// (end marks). The kBefore bytes before the first held byte are the
// input's bytes before it (0 before the start of the input), so that a
// match start can always look at the character before it (word starts,
// word_chars.h). A refill keeps
// the pending text (from the start of the current match attempt to the end
// of the held bytes) by moving it to the front, then reads at most capacity
// - pending - 1 bytes after it. When the pending text fills the buffer, the
// capacity doubles and the contents are kept, so one match can be as long
// as memory allows: sizes and positions are 64-bit, and when doubling
// cannot be had the buffer grows by less, down to one block. Only when not
// even that can be had, or at the capacity limit, is the overflow fatal.
//
// Beside every byte position the buffer keeps one automaton state, `marks`:
// the scanner's record of (state, position) pairs known to lead to no
// longer match (see scanner.h). The marks move with the bytes. They are
// mapped memory of their own, of which only the pages written take memory,
// and they stay about as large as the text near the scan, not as the text
// held:
//  - a long failed jump of an accelerated state (a `<` or `<meta` that no
//    `>` closes) is kept as one range of positions (`mark_failed`), not
//    written position by position; its marks are written only when the
//    scanner first needs them (`clean_marks`), shortly before it gets there;
//  - a long match attempt that steps keeps its marks whole only near its
//    head (marks_window()); further back, one mark in kSampleStride is kept
//    in a list of its own (`sample_marks`) and the room of the others is
//    given back. The samples after the winning end wait like a failed
//    range and are written when first needed, the others as not known:
//    a later attempt that meets the old one stops at the next sample;
//  - the pages of marks that the scan has left behind are given back.
// So the text held for a long match costs about its own bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <span>
#include <vector>

#include "core/output.h"
#include "core/runtime/byte_streams.h"
#include "core/runtime/fatal.h"
#include "core/runtime/tables.h"

namespace lex {

class ScanBuffer {
 public:
  static constexpr size_t kInitialCapacity = 16384;
  static constexpr size_t kBlockSize = 8192;
  // The largest capacity whose bytes and marks can be addressed.
  static constexpr size_t kLargestCapacity = PTRDIFF_MAX / sizeof(Mark) - 2;

  // How many positions behind the head of a match attempt keep all their
  // marks, and one in how many are kept further back.
  static constexpr size_t kMarksWindow = size_t{1} << 16;
  static constexpr size_t kSampleStride = 32;

  // Marks (from, to] hold `state`.
  struct MarkRange {
    size_t from, to;
    Mark state;
  };

  ScanBuffer() = default;
  ScanBuffer(const ScanBuffer&) = delete;
  ScanBuffer& operator=(const ScanBuffer&) = delete;
  ~ScanBuffer();

  // Allocates the storage (fatal error when it cannot) and sets the source.
  // A buffer can be opened again for the next source: it keeps its storage
  // and starts over at the initial capacity.
  // `output` is flushed before any fatal error of the buffer, so that what
  // was written before the error reaches the output.
  void open(ByteSource& source, OutputWriter* output);

  // Moves the pending text that starts at `keep_from` to the front (setting
  // `moved` to how far back it moved) and reads one block after it, growing
  // the buffer when it is full. Returns false at the end of the input, after
  // which nothing more is read. A read error is fatal.
  bool refill(size_t keep_from, size_t& moved);

  // Reads smaller blocks (at least 1 byte); tests use it to move block
  // boundaries through every match.
  void set_block_size(int32_t size) { block_size_ = size < 1 ? 1 : static_cast<size_t>(size); }
  // Lets the capacity grow to at most `limit` (at least kInitialCapacity)
  // instead of kLargestCapacity; tests use it to reach the limit.
  void set_capacity_limit(size_t limit) {
    capacity_limit_ = limit < kInitialCapacity ? kInitialCapacity : limit;
  }

  // Keeps whole marks for `window` positions (at least one) behind the
  // head of an attempt instead of kMarksWindow; tests use it to sample
  // the marks of short attempts.
  void set_marks_window(size_t window) { marks_window_ = window < 1 ? 1 : window; }
  size_t marks_window() const { return marks_window_; }

  uint8_t* bytes() { return storage_; }
  Mark* marks() { return marks_; }

  // Marks are valid (0 or a state) up to index clean_end(); beyond it they
  // are written only when the scanner first needs them (0, or the state of
  // a failed range), so text that no match attempt looks into costs no
  // clearing.
  size_t clean_end() const { return clean_; }
  // Makes the marks after `from` valid up to `up_to` (or the held bytes);
  // marks at `from` and before are never read again, whatever they hold.
  void clean_marks(size_t from, size_t up_to) {
    if (clean_ < from) clean_ = from;
    if (up_to > held_) up_to = held_;
    if (up_to <= clean_) return;
    if (from >= released_ + kReleaseSpan) release_before(from);
    if (failed_head_ == failed_.size()) {
      std::memset(marks_ + clean_ + 1, 0, (up_to - clean_) * sizeof(Mark));
      clean_ = up_to;
    } else {
      // Further ahead the longer the scan has gone on since the last range
      // came (up to a few pages): the marks of a long failed run are read
      // position after position, while a run of short lines brings a range
      // with each line.
      const size_t ahead =
          clean_ > failed_since_ ? std::min(kFailedAhead, clean_ - failed_since_) : 0;
      write_failed(std::min(held_, std::max(up_to, clean_ + ahead)));
    }
  }
  // Positions `from` + 1 to `to`, past the end of the longest match, lead
  // to no accept in `state`: their marks are that state from now on, and
  // written when first needed. False (nothing changed) for a short range,
  // whose marks take a page or two, or when too many ranges wait already;
  // the caller then writes the marks itself.
  bool mark_failed(size_t from, size_t to, Mark state);
  // Jumps of the running attempt whose marks are to be written when it
  // ends (end_attempt); its own steps never read them.
  void defer_marks(std::span<const MarkRange> jumps);
  // The running attempt's marks (from, to], well behind its head, are
  // kept only at one position in kSampleStride; `pending` are its jumps
  // not yet deferred. The marks there read 0 from now on and take no
  // memory. Each call goes on where the last one ended.
  void sample_marks(size_t from, size_t to, std::span<const MarkRange> pending);
  // The attempt has ended at `after`: its samples past it are kept as a
  // range waiting to be written (where there is room for it; otherwise
  // their positions stay not known), and then its deferred jumps past it,
  // as failed ranges or written at once. What lies up to it is dropped.
  void end_attempt(size_t after);
  // Clears the marks after `from` up to `up_to`, which they were valid to.
  void clear_marks(size_t from, size_t up_to) {
    if (up_to - from >= kLongClear) {
      forget_marks(from, up_to);
      return;
    }
    std::memset(marks_ + from + 1, 0, (up_to - from) * sizeof(Mark));
  }
  // The scanner wrote valid marks up to `up_to`.
  void marks_written(size_t up_to) {
    if (up_to > clean_) clean_ = up_to;
  }
  size_t held() const { return held_; }
  size_t capacity() const { return capacity_; }

 private:
  // Marks (from, to] hold `state`; or, in a range of samples (`set` > 0),
  // 0 but at first, first + kSampleStride, ... which hold
  // sample_sets_[set - 1][index], [index + 1], ...
  struct FailedRange {
    size_t from, to;
    Mark state;
    uint32_t set = 0;
    size_t first = 0;
    size_t index = 0;
  };
  // What the running attempt leaves behind its head until it ends: the
  // samples of its marks, and its deferred jumps (in order and apart).
  struct Behind {
    size_t from = 0, to = 0;  // the positions sampled: (from, to]
    size_t first = 0;         // the first sample's
    std::deque<Mark> samples;
    bool lost = false;  // no memory for a sample: none is kept
    std::vector<MarkRange> jumps;
  };
  // The fewest positions a failed range is kept for.
  static constexpr size_t kShortestFailedRange = 4096;
  // The fewest positions a jump among samples is kept for.
  static constexpr size_t kShortestSampledJump = 2 * kSampleStride;
  // How many failed ranges may wait to be written.
  static constexpr size_t kMostFailedRanges = 1024;
  // How many marks at least are written from the failed ranges at a time.
  static constexpr size_t kFailedAhead = 4096;
  // How many positions of marks the scan leaves behind before their pages
  // are given back.
  static constexpr size_t kReleaseSpan = size_t{1} << 20;
  // Clears of at least this many marks give their pages back instead.
  static constexpr size_t kLongClear = size_t{1} << 16;

  void grow();
  bool resize(size_t capacity);
  [[noreturn]] void fail(const Fault& fault);
  // Puts a range among those waiting (false where there is no room for
  // it), and makes its positions wait to be written.
  bool add_range(const FailedRange& range);
  // Puts a failed range among those waiting, cutting those it overlaps.
  void insert_failed(const FailedRange& range);
  // Writes the marks after clean_ up to `up_to` from the failed ranges.
  void write_failed(size_t up_to);
  // Gives back the pages of marks wholly before position `from`.
  void release_before(size_t from);
  // Sets the marks (from, to] to 0, giving back the pages wholly inside.
  void forget_marks(size_t from, size_t to);
  // Moves a range's start to `from`, within it, with its samples.
  static void start_at(FailedRange& range, size_t from);

  ByteSource* source_ = nullptr;
  OutputWriter* output_ = nullptr;
  // The bytes before the first held one that are kept: a character's.
  static constexpr size_t kBefore = 4;
  uint8_t* storage_ = nullptr;  // capacity + 2 bytes, after kBefore bytes
  Mark* marks_ = nullptr;       // capacity + 2 states, mapped
  size_t marks_size_ = 0;       // bytes mapped at marks_
  size_t capacity_ = 0;
  size_t capacity_limit_ = kLargestCapacity;
  size_t block_size_ = kBlockSize;
  size_t held_ = 0;
  size_t clean_ = 0;
  // While failed ranges wait: how far marks were written before the last
  // range was put among them (those after clean_ and outside the ranges
  // are valid up to here).
  size_t written_ = 0;
  size_t failed_since_ = 0;  // clean_ when the last range came
  size_t released_ = 0;      // the marks' pages before this position are given back
  // Ranges waiting to be written: in order and apart; from failed_head_ on
  // they all end after clean_.
  std::vector<FailedRange> failed_;
  size_t failed_head_ = 0;
  // The samples of ranges waiting (FailedRange::set), dropped with them.
  std::vector<std::deque<Mark>> sample_sets_;
  Behind behind_;
  size_t marks_window_ = kMarksWindow;
  bool at_end_ = false;  // the stream has ended: nothing more is read
};

}  // namespace lex
