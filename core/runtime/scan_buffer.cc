// SPDX-License-Identifier: MIT
// Block-wise reading into the growing input buffer (see scan_buffer.h).
#include "core/runtime/scan_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/runtime/fatal.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace lex {
namespace {

// The marks' memory. On Linux it is mapped: pages never written take no
// memory, growing moves the pages without touching them, and pages can be
// given back. Elsewhere (WebAssembly) it is the heap's.
#if defined(__linux__)
size_t page_size() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

Mark* map_marks(size_t bytes) {
  void* marks = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return marks == MAP_FAILED ? nullptr : static_cast<Mark*>(marks);
}

Mark* remap_marks(Mark* marks, size_t bytes, size_t new_bytes) {
  void* moved = mremap(marks, bytes, new_bytes, MREMAP_MAYMOVE);
  return moved == MAP_FAILED ? nullptr : static_cast<Mark*>(moved);
}

void unmap_marks(Mark* marks, size_t bytes) { munmap(marks, bytes); }

// Pages given back read 0 when next touched.
constexpr bool kGivesBack = true;

void give_back(uintptr_t from, uintptr_t to) {
  madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}
#else
size_t page_size() { return 4096; }

Mark* map_marks(size_t bytes) { return static_cast<Mark*>(std::calloc(bytes, 1)); }

Mark* remap_marks(Mark* marks, size_t, size_t new_bytes) {
  return static_cast<Mark*>(std::realloc(marks, new_bytes));
}

void unmap_marks(Mark* marks, size_t) { std::free(marks); }

constexpr bool kGivesBack = false;

void give_back(uintptr_t, uintptr_t) {}
#endif

// The bytes of memory for the marks of `capacity` positions: whole pages.
size_t marks_bytes(size_t capacity) {
  const size_t page = page_size();
  return ((capacity + 2) * sizeof(Mark) + page - 1) / page * page;
}

}  // namespace

ScanBuffer::~ScanBuffer() {
  if (storage_ != nullptr) std::free(storage_ - kBefore);
  if (marks_ != nullptr) unmap_marks(marks_, marks_size_);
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
    auto* storage = static_cast<uint8_t*>(std::calloc(capacity_ + 2 + kBefore, 1));
    if (storage == nullptr) fail(kNoBufferMemory);
    storage_ = storage + kBefore;
    marks_ = map_marks(marks_bytes(capacity_));
    if (marks_ == nullptr) fail(kNoBufferMemory);
    marks_size_ = marks_bytes(capacity_);
  } else {
    // The storage of an earlier scan: every scan starts at the initial
    // capacity (and grows as the first did), with the end marks and the
    // first position's mark as a new buffer has them.
    if (capacity_ > kInitialCapacity) {
      // Bytes first: marks that stay larger than needed are harmless.
      auto* storage =
          static_cast<uint8_t*>(std::realloc(storage_ - kBefore, kInitialCapacity + 2 + kBefore));
      if (storage != nullptr) {
        storage_ = storage + kBefore;
        capacity_ = kInitialCapacity;
        if (Mark* marks = remap_marks(marks_, marks_size_, marks_bytes(kInitialCapacity))) {
          marks_ = marks;
          marks_size_ = marks_bytes(kInitialCapacity);
        }
      }
    }
    storage_[0] = 0;
    storage_[1] = 0;
    marks_[0] = 0;
  }
  std::memset(storage_ - kBefore, 0, kBefore);  // the start of the input is no word's inside
  held_ = 0;
  clean_ = 0;
  written_ = 0;
  failed_since_ = 0;
  released_ = 0;
  failed_.clear();
  failed_head_ = 0;
  sample_sets_.clear();
  behind_ = Behind{};
  at_end_ = false;
}

bool ScanBuffer::resize(size_t capacity) {
  auto* storage = static_cast<uint8_t*>(std::realloc(storage_ - kBefore, capacity + 2 + kBefore));
  if (storage == nullptr) return false;
  storage_ = storage + kBefore;
  if (marks_bytes(capacity) > marks_size_) {
    // The pages move without being touched: those never written stay free.
    Mark* marks = remap_marks(marks_, marks_size_, marks_bytes(capacity));
    if (marks == nullptr) return false;  // storage larger than needed: harmless
    marks_ = marks;
    marks_size_ = marks_bytes(capacity);
  }
  capacity_ = capacity;
  return true;
}

bool ScanBuffer::mark_failed(size_t from, size_t to, Mark state) {
  if (to - from < kShortestFailedRange) return false;
  return add_range({from, to, state});
}

bool ScanBuffer::add_range(const FailedRange& range) {
  if (failed_.size() - failed_head_ >= kMostFailedRanges) return false;
  try {
    if (failed_head_ == failed_.size() || failed_.back().to <= range.from) {
      failed_.push_back(range);
    } else {
      insert_failed(range);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Its marks are written when first needed; those written after it and
  // up to clean_ stay as they are.
  if (clean_ > written_) written_ = clean_;
  if (clean_ > range.from) clean_ = range.from;
  failed_since_ = clean_;
  return true;
}

void ScanBuffer::start_at(FailedRange& range, size_t from) {
  range.from = from;
  if (range.set != 0 && range.first <= from) {
    const size_t skipped = (from - range.first) / kSampleStride + 1;
    range.first += skipped * kSampleStride;
    range.index += skipped;
  }
}

void ScanBuffer::insert_failed(const FailedRange& added) {
  // The new range replaces what the ranges waiting say about its positions
  // (both are true; the new one is the memo's latest word there): those
  // it overlaps, from `first` to before `last`, give way to the pieces of
  // the first and the last that lie outside it, and to it.
  const size_t from = added.from, to = added.to;
  const auto begin = failed_.begin() + static_cast<ptrdiff_t>(failed_head_);
  const auto first = std::partition_point(
      begin, failed_.end(), [from](const FailedRange& range) { return range.to <= from; });
  const auto last = std::partition_point(
      first, failed_.end(), [to](const FailedRange& range) { return range.from < to; });
  FailedRange pieces[3];
  size_t count = 0;
  if (first != last && first->from < from) {
    pieces[count] = *first;
    pieces[count++].to = from;
  }
  pieces[count++] = added;
  if (first != last && (last - 1)->to > to) {
    pieces[count] = *(last - 1);
    start_at(pieces[count++], to);
  }
  const size_t at = static_cast<size_t>(first - failed_.begin());
  failed_.erase(first, last);
  failed_.insert(failed_.begin() + static_cast<ptrdiff_t>(at), pieces, pieces + count);
}

void ScanBuffer::defer_marks(std::span<const MarkRange> jumps) {
  // A short jump is written at once, and so is a long one when more wait
  // than could become ranges.
  for (const MarkRange& jump : jumps) {
    if (jump.to - jump.from >= kShortestSampledJump && behind_.jumps.size() < kMostFailedRanges) {
      try {
        behind_.jumps.push_back(jump);
        continue;
      } catch (const std::bad_alloc&) {
      }
    }
    std::fill(marks_ + jump.from + 1, marks_ + jump.to + 1, jump.state);
  }
}

void ScanBuffer::sample_marks(size_t from, size_t to, std::span<const MarkRange> pending) {
  if (to <= from) return;
  Behind& b = behind_;
  if (b.to <= b.from) {
    b.from = from;
    b.first = from + 1;
    b.samples.clear();
    b.lost = false;
  } else if (b.to != from) {
    b.lost = true;
  }
  b.to = to;
  if (!b.lost) {
    // The marks of jumps are not written yet: their samples are their
    // states. Both lists are in order.
    size_t deferred =
        std::lower_bound(b.jumps.begin(), b.jumps.end(), from,
                         [](const MarkRange& jump, size_t at) { return jump.to < at; }) -
        b.jumps.begin();
    try {
      for (size_t at = b.first + b.samples.size() * kSampleStride; at <= to; at += kSampleStride) {
        Mark mark = marks_[at];
        while (deferred < b.jumps.size() && b.jumps[deferred].to < at) ++deferred;
        if (deferred < b.jumps.size() && b.jumps[deferred].from < at)
          mark = b.jumps[deferred].state;
        for (const MarkRange& jump : pending)
          if (jump.from < at && at <= jump.to) mark = jump.state;
        b.samples.push_back(mark);
      }
    } catch (const std::bad_alloc&) {
      b.lost = true;
      b.samples.clear();
    }
  }
  forget_marks(from, to);
}

void ScanBuffer::end_attempt(size_t after) {
  Behind b = std::move(behind_);
  behind_ = Behind{};
  if (!b.lost && b.to > std::max(b.from, after)) {
    FailedRange range{b.from, b.to, 0, 0, b.first, 0};
    start_at(range, std::max(b.from, after));
    if (range.first <= range.to) {
      try {
        sample_sets_.push_back(std::move(b.samples));
        range.set = static_cast<uint32_t>(sample_sets_.size());
        add_range(range);
      } catch (const std::bad_alloc&) {
      }
    }
  }
  // The jumps after the samples: in their span they are the latest word.
  // Among the samples, where the marks take no memory, a jump is kept as
  // a range where it is long enough and there is room, else only its
  // samples stay; further on, one that is not kept is written.
  const size_t sampled_to = b.lost ? 0 : b.to;
  for (const MarkRange& jump : b.jumps) {
    size_t from = std::max(jump.from, after);
    if (jump.to <= from) continue;
    if (from < sampled_to) {
      const size_t to = std::min(jump.to, sampled_to);
      if (to - from >= kShortestSampledJump) add_range({from, to, jump.state});
      from = to;
      if (jump.to <= from) continue;
    }
    if (!mark_failed(from, jump.to, jump.state))
      std::fill(marks_ + from + 1, marks_ + jump.to + 1, jump.state);
  }
}

void ScanBuffer::write_failed(size_t up_to) {
  // Between the ranges, the marks up to written_ hold what was written
  // there; past it they are cleared.
  const auto clear = [this](size_t from, size_t to) {
    from = std::max(from, written_);
    if (to > from) std::memset(marks_ + from + 1, 0, (to - from) * sizeof(Mark));
  };
  size_t at = clean_;
  for (size_t k = failed_head_; k < failed_.size() && at < up_to; ++k) {
    const FailedRange& range = failed_[k];
    if (range.to <= at) continue;
    if (range.from >= up_to) break;
    if (range.from > at) {
      clear(at, range.from);
      at = range.from;
    }
    const size_t end = std::min(range.to, up_to);
    if (range.set == 0) {
      std::fill(marks_ + at + 1, marks_ + end + 1, range.state);
    } else {
      std::memset(marks_ + at + 1, 0, (end - at) * sizeof(Mark));
      FailedRange rest = range;
      start_at(rest, std::max(at, range.from));
      const std::deque<Mark>& samples = sample_sets_[range.set - 1];
      for (size_t p = rest.first, k = rest.index; p <= end; p += kSampleStride, ++k)
        marks_[p] = samples[k];
    }
    at = end;
  }
  if (at < up_to) clear(at, up_to);
  clean_ = up_to;
  while (failed_head_ < failed_.size() && failed_[failed_head_].to <= clean_) ++failed_head_;
  if (failed_head_ == failed_.size()) {
    // Past the last range, what was written is valid as it stands.
    failed_.clear();
    failed_head_ = 0;
    sample_sets_.clear();
    clean_ = std::max(clean_, written_);
    written_ = 0;
  }
}

void ScanBuffer::release_before(size_t from) {
  const size_t page = page_size();
  const auto start = reinterpret_cast<uintptr_t>(marks_ + released_);
  const auto end = reinterpret_cast<uintptr_t>(marks_ + from);
  const uintptr_t first = (start + page - 1) / page * page;
  const uintptr_t last = end / page * page;
  if (last > first) give_back(first, last);
  released_ = from;
}

void ScanBuffer::forget_marks(size_t from, size_t to) {
  if (to <= from) return;
  Mark* const begin = marks_ + from + 1;
  Mark* const end = marks_ + to + 1;
  if constexpr (kGivesBack) {
    const size_t page = page_size();
    const auto start = reinterpret_cast<uintptr_t>(begin);
    const auto stop = reinterpret_cast<uintptr_t>(end);
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t last = stop / page * page;
    if (last > first) {
      std::memset(begin, 0, first - start);
      give_back(first, last);
      std::memset(reinterpret_cast<void*>(last), 0, stop - last);
      return;
    }
  }
  std::memset(begin, 0, (to - from) * sizeof(Mark));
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
    std::memmove(storage_ - kBefore, storage_ + keep_from - kBefore, kBefore);
    std::memmove(storage_, storage_ + keep_from, pending);
    // Marks are kept for the positions inside the pending text and its end.
    std::memmove(marks_, marks_ + keep_from, (pending + 1) * sizeof(Mark));
    held_ = pending;
    clean_ = clean_ > keep_from ? clean_ - keep_from : 0;
    written_ = written_ > keep_from ? written_ - keep_from : 0;
    failed_since_ = failed_since_ > keep_from ? failed_since_ - keep_from : 0;
    released_ = 0;
    size_t kept = 0;
    for (size_t k = failed_head_; k < failed_.size(); ++k) {
      FailedRange range = failed_[k];
      if (range.to <= keep_from) continue;
      if (range.from < keep_from) start_at(range, keep_from);
      range.from -= keep_from;
      range.to -= keep_from;
      if (range.set != 0) range.first -= keep_from;
      failed_[kept++] = range;
    }
    failed_.resize(kept);
    failed_head_ = 0;
    // The running attempt starts at keep_from: what it leaves behind moves.
    if (behind_.to > behind_.from) {
      if (behind_.from < keep_from) behind_.lost = true;
      behind_.from = std::max(behind_.from, keep_from) - keep_from;
      behind_.to = std::max(behind_.to, keep_from) - keep_from;
      behind_.first = std::max(behind_.first, keep_from) - keep_from;
    }
    for (MarkRange& jump : behind_.jumps) {
      jump.from = std::max(jump.from, keep_from) - keep_from;
      jump.to = std::max(jump.to, keep_from) - keep_from;
    }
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
