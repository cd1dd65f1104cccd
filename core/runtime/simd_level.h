// SPDX-License-Identifier: MIT
// The instruction-set level the vector kernels run at, chosen once at
// start-up: the best the processor has, or a lower one named in the
// environment variable LEX_SIMD (scalar, sse2, avx2, avx512; simd128 in the
// WebAssembly build), which tests and comparisons use to hold every level
// against the others. A WebAssembly module has the vector instructions it
// was built with: simd128 is its best level when it was built for them.
#pragma once

namespace lex {

enum class SimdLevel { kScalar, kSimd128, kSse2, kAvx2, kAvx512 };

// The best level that both this build and the processor support.
SimdLevel best_simd_level();

// The level in use: LEX_SIMD's, where it names one the processor has, else
// the best.
SimdLevel simd_level();

// Sets the level in use (tests); a level above the best is lowered to it.
void set_simd_level(SimdLevel level);

const char* simd_level_name(SimdLevel level);

}  // namespace lex
