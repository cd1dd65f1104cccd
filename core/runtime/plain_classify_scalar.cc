// The plain-span classifier in portable code: one lookup per byte.
#include "core/runtime/plain_classify.h"

namespace lex {

PlainMasks plain_classify_scalar(const PlainSpanTables& t, const uint8_t* p) {
  PlainMasks masks;
  const uint8_t* const pair_class = t.pair_class;
  const uint8_t* const pair = t.pair;
  const uint32_t classes = t.pair_classes;
  uint32_t row = pair_class[p[0]] * classes;
  for (int i = 0; i < 64; ++i) {
    const uint32_t next = pair_class[p[i + 1]];
    const uint64_t flags = pair[row + next];
    masks.stops |= (flags & kPairStop) << i;
    masks.digraphs |= ((flags >> 1) & 1) << i;
    row = next * classes;
  }
  return masks;
}

}  // namespace lex
