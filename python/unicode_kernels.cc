// SPDX-License-Identifier: MIT
// The set of loops of an instruction-set level (unicode_kernels.h).
#include "python/unicode_kernels.h"

namespace serbian_filters::python {

const UnicodeKernels& unicode_kernels(lex::SimdLevel level) {
#if defined(FILTERS_UNICODE_AVX512)
  if (level == lex::SimdLevel::kAvx512) return kUnicodeAvx512;
#endif
  (void)level;
  return kUnicodeScalar;
}

}  // namespace serbian_filters::python
