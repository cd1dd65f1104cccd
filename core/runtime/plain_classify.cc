// SPDX-License-Identifier: MIT
// The plain-span classifier of the level in use (see plain_classify.h).
#include "core/runtime/plain_classify.h"

#include "core/runtime/simd_level.h"

namespace lex {

PlainClassifier plain_classifier() {
  switch (simd_level()) {
#if defined(LEX_SIMD_X86)
    case SimdLevel::kAvx512:
      return plain_classify_avx512;
    case SimdLevel::kAvx2:
    case SimdLevel::kSse2:
      return plain_classify_sse2;
#endif
#if defined(LEX_SIMD_WASM)
    case SimdLevel::kSimd128:
      return plain_classify_simd128;
#endif
    default:
      return plain_classify_scalar;
  }
}

}  // namespace lex
