// SPDX-License-Identifier: MIT
// The plain-span writer of the level in use (see plain_write.h).
#include "core/runtime/plain_write.h"

#include "core/runtime/simd_level.h"

namespace lex {

PlainWriter plain_writer() {
#if defined(LEX_SIMD_X86)
  if (simd_level() == SimdLevel::kAvx512) return plain_write_avx512;
#endif
  return plain_write_scalar;
}

}  // namespace lex
