// SPDX-License-Identifier: MIT
// The plain-span writer in portable code: one lookup and one store of four
// bytes per byte.
#include "core/runtime/packed_form.h"
#include "core/runtime/plain_write.h"

namespace lex {

namespace {

inline uint8_t* put_forms(const uint32_t* form, const uint8_t* p, size_t n, uint8_t* d) {
  for (size_t i = 0; i < n; ++i) d = PackedForm{form[p[i]]}.put(d);
  return d;
}

}  // namespace

uint8_t* plain_write_scalar(const PlainSpanTables& t, const uint8_t* p, size_t n,
                            const PlainDigraph* digraphs, size_t count, uint8_t* d) {
  size_t i = 0;
  for (size_t k = 0; k < count; ++k) {
    d = put_forms(t.form, p + i, digraphs[k].at - i, d);
    put_form(d, digraphs[k].form);
    i = digraphs[k].at + digraphs[k].length;
  }
  return put_forms(t.form, p + i, n - i, d);
}

}  // namespace lex
