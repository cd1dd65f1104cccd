// SPDX-License-Identifier: MIT
// The plain-span writer in portable code: one lookup and one store of four
// bytes per byte.
#include <cstring>

#include "core/runtime/plain_write.h"

namespace lex {

uint8_t* plain_write_scalar(const PlainSpanTables& t, const uint8_t* p, size_t n, uint8_t* d) {
  const uint32_t* const form = t.form;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t f = form[p[i]];
    std::memcpy(d, &f, 4);
    d += f >> 24;
  }
  return d;
}

}  // namespace lex
