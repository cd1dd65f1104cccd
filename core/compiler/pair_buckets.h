// SPDX-License-Identifier: MIT
// The pair test of plain spans as bit buckets: each byte gets sixteen bits
// as the first of a pair and sixteen as the second, and a pair stops the
// span when the two share a stop bit (see pair_buckets.cc).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lex {

using ByteMatrix = std::vector<std::vector<uint8_t>>;  // [first byte][second byte]

inline constexpr int kStopBuckets = 15;
inline constexpr uint16_t kDigraphBucket = 0x8000;

struct PairBuckets {
  std::array<uint16_t, 256> first{};   // bits of a byte at t
  std::array<uint16_t, 256> second{};  // bits of the byte at t + 1
  // The typical text's pairs that the buckets stop and the exact pairs do
  // not (what covering the stops with few buckets costs).
  size_t extra = 0;
};

// Covers `stops` (pairs that must stop) with kStopBuckets products of a set
// of first bytes and a set of second bytes, and `digraphs` with the one
// bucket kDigraphBucket; both may cover more pairs than given.
PairBuckets pair_buckets(const ByteMatrix& stops, const ByteMatrix& digraphs,
                         std::string_view typical_text);

}  // namespace lex
