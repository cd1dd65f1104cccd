// SPDX-License-Identifier: MIT
// The plain-span classifier in portable code: two lookups per byte.
#include "core/runtime/plain_classify.h"

namespace lex {

PlainMasks plain_classify_scalar(const PlainSpanTables& t, const uint8_t* p) {
  PlainMasks masks;
  const uint16_t* const first = t.first;
  const uint16_t* const second = t.second;
  for (int i = 0; i < 64; ++i) {
    const uint64_t bits = first[p[i]] & second[p[i + 1]];
    masks.stops |= uint64_t{(bits & kStopBits) != 0} << i;
    masks.digraphs |= (bits >> 15) << i;
  }
  return masks;
}

}  // namespace lex
