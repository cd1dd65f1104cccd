// SPDX-License-Identifier: MIT
// Block-wise reading into the growing input buffer (see scan_buffer.h).
#include "core/runtime/scan_buffer.h"

#include <cstdlib>
#include <cstring>

#include "core/runtime/fatal.h"

namespace lex {

ScanBuffer::~ScanBuffer() {
  if (storage_ != nullptr) std::free(storage_ - 1);
  std::free(marks_);
}

void ScanBuffer::fail(const Fault& fault) {
  if (output_ != nullptr) output_->flush();
  fatal_error(fault);
}

void ScanBuffer::open(ByteSource& source, OutputWriter* output) {
  source_ = &source;
  output_ = output;
  if (storage_ == nullptr) {
    capacity_ = kInitialCapacity;
    auto* storage = static_cast<uint8_t*>(std::calloc(capacity_ + 3, 1));
    marks_ = static_cast<Mark*>(std::calloc(capacity_ + 2, sizeof(Mark)));
    if (storage == nullptr || marks_ == nullptr) {
      std::free(storage);
      fail(kNoBufferMemory);
    }
    storage_ = storage + 1;
  } else {
    // The storage of an earlier scan: every scan starts at the initial
    // capacity (and grows as the first did), with the end marks and the
    // first position's mark as a new buffer has them.
    if (capacity_ > kInitialCapacity) {
      // Bytes first: marks that stay larger than needed are harmless.
      auto* storage = static_cast<uint8_t*>(std::realloc(storage_ - 1, kInitialCapacity + 3));
      if (storage != nullptr) {
        storage_ = storage + 1;
        capacity_ = kInitialCapacity;
        auto* marks =
            static_cast<Mark*>(std::realloc(marks_, (kInitialCapacity + 2) * sizeof(Mark)));
        if (marks != nullptr) marks_ = marks;
      }
    }
    storage_[0] = 0;
    storage_[1] = 0;
    marks_[0] = 0;
  }
  storage_[-1] = 0;  // the start of the input is no word's inside
  held_ = 0;
  clean_ = 0;
  at_end_ = false;
}

bool ScanBuffer::resize(size_t capacity) {
  auto* storage = static_cast<uint8_t*>(std::realloc(storage_ - 1, capacity + 3));
  if (storage == nullptr) return false;
  storage_ = storage + 1;
  auto* marks = static_cast<Mark*>(std::realloc(marks_, (capacity + 2) * sizeof(Mark)));
  if (marks == nullptr) return false;  // storage larger than needed: harmless
  marks_ = marks;
  capacity_ = capacity;
  return true;
}

void ScanBuffer::grow() {
  if (capacity_ >= capacity_limit_) fail(kBufferOverflow);
  // Twice the capacity, or up to the limit; when that much memory cannot
  // be had, half as much more at a time, down to one block.
  const size_t room_left = capacity_limit_ - capacity_;
  size_t step = capacity_ < room_left ? capacity_ : room_left;
  const size_t least = step < kBlockSize ? step : kBlockSize;
  while (!resize(capacity_ + step)) {
    if (step == least) fail(kBufferOverflow);
    step = step / 2 > least ? step / 2 : least;
  }
}

bool ScanBuffer::refill(size_t keep_from, size_t& moved) {
  moved = 0;
  if (at_end_) return false;
  const size_t pending = held_ - keep_from;
  if (keep_from > 0) {
    moved = keep_from;
    storage_[-1] = storage_[keep_from - 1];
    std::memmove(storage_, storage_ + keep_from, pending);
    // Marks are kept for the positions inside the pending text and its end.
    std::memmove(marks_, marks_ + keep_from, (pending + 1) * sizeof(Mark));
    held_ = pending;
    clean_ = clean_ > keep_from ? clean_ - keep_from : 0;
  }
  while (capacity_ <= pending + 1) grow();
  const size_t room = capacity_ - pending - 1;
  const size_t want = room < block_size_ ? room : block_size_;
  const ptrdiff_t got = source_->read(storage_ + held_, want);
  if (got < 0) fail(kReadFailed);
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  held_ += static_cast<size_t>(got);
  storage_[held_] = 0;
  storage_[held_ + 1] = 0;
  return true;
}

}  // namespace lex
