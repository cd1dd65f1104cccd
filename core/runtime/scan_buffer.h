// SPDX-License-Identifier: MIT
// ScanBuffer: the scanner's input buffer.
//
// The input is read from a ByteSource (a program's file, a string, or the
// library's caller)
// in blocks of at most 8192 bytes into `storage`, which
// has capacity + 2 bytes: the two bytes after the held bytes are always zero
// (end marks). One more byte before the first held byte is the input's
// byte before it (0 at the start of the input), so that a match start can
// always look at the byte before it (word starts, tables.h). A refill keeps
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
// longer match (see scanner.h). The marks move with the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

  uint8_t* bytes() { return storage_; }
  Mark* marks() { return marks_; }

  // Marks are valid (0 or a state) up to index clean_end(); beyond it they
  // are cleared only when the scanner first needs them, so text that no
  // match attempt looks into costs no clearing.
  size_t clean_end() const { return clean_; }
  // Makes the marks after `from` valid up to `up_to` (or the held bytes);
  // marks at `from` and before are never read again, whatever they hold.
  void clean_marks(size_t from, size_t up_to) {
    if (clean_ < from) clean_ = from;
    if (up_to > held_) up_to = held_;
    if (up_to <= clean_) return;
    std::memset(marks_ + clean_ + 1, 0, (up_to - clean_) * sizeof(Mark));
    clean_ = up_to;
  }
  // Clears the marks after `from` up to `up_to`, which they were valid to.
  void clear_marks(size_t from, size_t up_to) {
    std::memset(marks_ + from + 1, 0, (up_to - from) * sizeof(Mark));
  }
  // The scanner wrote valid marks up to `up_to`.
  void marks_written(size_t up_to) {
    if (up_to > clean_) clean_ = up_to;
  }
  size_t held() const { return held_; }
  size_t capacity() const { return capacity_; }

 private:
  void grow();
  bool resize(size_t capacity);
  [[noreturn]] void fail(const Fault& fault);

  ByteSource* source_ = nullptr;
  OutputWriter* output_ = nullptr;
  uint8_t* storage_ = nullptr;  // capacity + 2 bytes, and storage_[-1]
  Mark* marks_ = nullptr;       // capacity + 2 states
  size_t capacity_ = 0;
  size_t capacity_limit_ = kLargestCapacity;
  size_t block_size_ = kBlockSize;
  size_t held_ = 0;
  size_t clean_ = 0;
  bool at_end_ = false;  // the stream has ended: nothing more is read
};

}  // namespace lex
