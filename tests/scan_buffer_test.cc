// SPDX-License-Identifier: MIT
// The input buffer's growth at its limits: one match as long as the whole
// input grows the buffer step by step up to a capacity limit, keeps every
// byte, and ends with the overflow message at the limit instead of trying
// the same size again; a buffer opened again starts over. The limit is set
// low, so that no test needs gigabytes. And the marks of failed ranges,
// written when first needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/runtime/byte_streams.h"
#include "core/runtime/scan_buffer.h"
#include "tests/engine_harness.h"

namespace lex {
namespace {

struct Growth {
  std::vector<size_t> capacities;  // after each read that grew the buffer
  std::string held;                // the pending text at the end
};

// Reads all of `input` into `buffer` as one pending text (a match attempt
// that never ends before the input does), through blocks of at most `block`
// bytes.
Growth read_as_one_match(ScanBuffer& buffer, const std::string& input, size_t limit, int block) {
  MemorySource source(input);
  buffer.set_capacity_limit(limit);
  buffer.set_block_size(block);
  buffer.open(source, nullptr);
  Growth growth{{buffer.capacity()}, {}};
  size_t moved;
  while (buffer.refill(0, moved)) {
    if (buffer.capacity() != growth.capacities.back())
      growth.capacities.push_back(buffer.capacity());
  }
  growth.held.assign(reinterpret_cast<const char*>(buffer.bytes()), buffer.held());
  return growth;
}

Growth read_as_one_match(const std::string& input, size_t limit, int block) {
  ScanBuffer buffer;
  return read_as_one_match(buffer, input, limit, block);
}

std::string text_of(size_t length) {
  std::string text(length, 'a');
  for (size_t i = 0; i < length; i += 7) text[i] = static_cast<char>('0' + i % 10);
  return text;
}

struct GrowthCase {
  size_t limit;
  size_t length;
  std::vector<size_t> capacities;
};

TEST(ScanBufferGrowth, DoublesUpToTheLimitAndKeepsEveryByte) {
  const GrowthCase cases[] = {
      {1 << 20, 100000, {16384, 32768, 65536, 131072}},
      // The last step is smaller than a doubling: it reaches the limit.
      {40000, 39998, {16384, 32768, 40000}},
      {16384, 16382, {16384}},
      // A limit below the first capacity is the first capacity.
      {100, 16382, {16384}},
  };
  for (const GrowthCase& c : cases) {
    for (int block : {8192, 97, 1}) {
      const std::string input = text_of(c.length);
      const Growth growth = read_as_one_match(input, c.limit, block);
      EXPECT_EQ(growth.capacities, c.capacities) << c.limit << " " << c.length << " " << block;
      EXPECT_TRUE(growth.held == input) << c.limit << " " << c.length << " " << block;
    }
  }
}

// A buffer opened again for the next input starts over as a new one: at
// the initial capacity, growing by the same steps, holding only the new
// input.
TEST(ScanBufferGrowth, AReopenedBufferStartsOver) {
  ScanBuffer buffer;
  const std::string first = text_of(100000);
  EXPECT_EQ(read_as_one_match(buffer, first, 1 << 20, 8192).capacities.back(), 131072u);
  const std::string second(40000, 'b');
  const Growth growth = read_as_one_match(buffer, second, 1 << 20, 97);
  EXPECT_EQ(growth.capacities, (std::vector<size_t>{16384, 32768, 65536}));
  EXPECT_TRUE(growth.held == second);
  EXPECT_EQ(buffer.marks()[0], 0);
}

// A pending text that fills the buffer at its limit (capacity - 1 bytes,
// with no room left to see the end of the input) is the overflow.
TEST(ScanBufferGrowth, ThePendingTextFillingTheLimitIsFatal) {
  for (const auto& [limit, length] :
       {std::pair<size_t, size_t>{40000, 39999}, {40000, 100000}, {16384, 16383}, {32769, 40000}}) {
    EXPECT_EQ(testing::fatal_message([&] { read_as_one_match(text_of(length), limit, 8192); }),
              "fatal error - scanner input buffer overflow")
        << limit << " " << length;
  }
}

// Sizes and positions are 64-bit: the limit by default lies far beyond any
// 32-bit count.
TEST(ScanBufferGrowth, TheDefaultLimitIsPastFourGigabytes) {
  EXPECT_GT(ScanBuffer::kLargestCapacity, size_t{1} << 40);
}

// Failed ranges: the marks they cover are written when the scan first
// needs them; a later range overrides an earlier one where they overlap;
// the marks written before and outside the ranges stay; a short range is
// left to the caller.
TEST(ScanBufferMarks, FailedRangesAreWrittenWhenNeeded) {
  ScanBuffer buffer;
  read_as_one_match(buffer, text_of(100000), 1 << 20, 8192);
  const size_t held = buffer.held();
  buffer.clean_marks(0, held);
  std::fill(buffer.marks() + 1, buffer.marks() + held + 1, Mark{7});
  EXPECT_TRUE(buffer.mark_failed(10000, 30000, 3));
  EXPECT_EQ(buffer.clean_end(), 10000u);
  EXPECT_TRUE(buffer.mark_failed(40000, 45000, 9));
  EXPECT_TRUE(buffer.mark_failed(20000, 25000, 5));
  EXPECT_FALSE(buffer.mark_failed(50000, 50010, 2));
  buffer.clean_marks(0, 10064);
  EXPECT_GE(buffer.clean_end(), 10064u);
  buffer.clean_marks(0, held);
  EXPECT_EQ(buffer.clean_end(), held);
  struct Span {
    size_t from, to;
    Mark state;
  };
  for (const Span& span :
       {Span{0, 10000, 7}, Span{10000, 20000, 3}, Span{20000, 25000, 5}, Span{25000, 30000, 3},
        Span{30000, 40000, 7}, Span{40000, 45000, 9}, Span{45000, held, 7}}) {
    const Mark* marks = buffer.marks();
    EXPECT_EQ(std::count(marks + span.from + 1, marks + span.to + 1, span.state),
              static_cast<ptrdiff_t>(span.to - span.from))
        << span.from << " to " << span.to;
  }
}

// Sampled marks: behind a long attempt, only one mark in kSampleStride is
// kept (a pending jump's state where it lies in one), the others read 0 at
// once; when the attempt ends, those past its winning end are written
// where the scan needs them, also after the text moved to the front.
TEST(ScanBufferMarks, SampledMarksComeBackAtTheirPositions) {
  constexpr size_t kStride = ScanBuffer::kSampleStride;
  const std::string input = text_of(200000);
  MemorySource source(input);
  ScanBuffer buffer;
  buffer.open(source, nullptr);
  size_t moved;
  while (buffer.held() < 100000) ASSERT_TRUE(buffer.refill(0, moved));
  const size_t held = buffer.held();
  buffer.clean_marks(0, held);
  const auto state_at = [](size_t position) { return static_cast<Mark>(position % 5 + 1); };
  for (size_t p = 1; p <= held; ++p) buffer.marks()[p] = state_at(p);
  const ScanBuffer::MarkRange jump{60000, 61000, 42};
  buffer.sample_marks(0, 50000, {});
  buffer.sample_marks(50000, 70000, {&jump, 1});
  EXPECT_EQ(std::count(buffer.marks() + 1, buffer.marks() + 70001, Mark{0}), 70000);
  buffer.end_attempt(1000);
  // The text from 20000 on moves to the front.
  ASSERT_TRUE(buffer.refill(20000, moved));
  ASSERT_EQ(moved, 20000u);
  buffer.clean_marks(0, buffer.held());
  const Mark* marks = buffer.marks();
  size_t wrong = 0;
  for (size_t p = 20001; p <= held; ++p) {
    Mark expected = 0;
    if (p > 70000)
      expected = state_at(p);
    else if ((p - 1) % kStride == 0)
      expected = p > jump.from && p <= jump.to ? jump.state : state_at(p);
    if (marks[p - 20000] != expected && ++wrong <= 5)
      ADD_FAILURE() << "position " << p << ": " << marks[p - 20000] << ", not " << expected;
  }
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace lex
