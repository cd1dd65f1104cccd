// SPDX-License-Identifier: MIT
// Choosing the instruction-set level (see simd_level.h).
#include "core/runtime/simd_level.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace lex {
namespace {

// Probes the processor once, lowers the result where LEX_SIMD names a smaller level, and keeps the
// outcome in one atomic that simd_level reads and set_simd_level overwrites. The first use of
// either initializes that atomic, so later changes to the environment have no effect. Every
// comparison relies on the enum listing lower levels first.
SimdLevel detect() {
#if defined(LEX_SIMD_X86)
  __builtin_cpu_init();
  // One missing extension of the four drops the choice to AVX2.
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
      __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2"))
    return SimdLevel::kAvx512;
  if (__builtin_cpu_supports("avx2")) return SimdLevel::kAvx2;
  if (__builtin_cpu_supports("sse2")) return SimdLevel::kSse2;
#elif defined(LEX_SIMD_WASM)
  return SimdLevel::kSimd128;
#endif
  return SimdLevel::kScalar;
}

SimdLevel from_environment(SimdLevel best) {
  const char* name = std::getenv("LEX_SIMD");
  if (name == nullptr) return best;
  // With best at kSse2, "avx2" matches but yields kSse2; an unknown name leaves best.
  for (SimdLevel level : {SimdLevel::kScalar, SimdLevel::kSimd128, SimdLevel::kSse2,
                          SimdLevel::kAvx2, SimdLevel::kAvx512})
    if (std::strcmp(name, simd_level_name(level)) == 0) return level < best ? level : best;
  return best;
}

// Read as every scan starts, on any thread; set only by tests.
std::atomic<SimdLevel>& current() {
  // A function-local static, so concurrent first calls initialize it once.
  static std::atomic<SimdLevel> level{from_environment(best_simd_level())};
  return level;
}

}  // namespace

SimdLevel best_simd_level() {
  static const SimdLevel best = detect();
  return best;
}

SimdLevel simd_level() { return current().load(std::memory_order_relaxed); }

void set_simd_level(SimdLevel level) {
  current().store(level < best_simd_level() ? level : best_simd_level(), std::memory_order_relaxed);
}

const char* simd_level_name(SimdLevel level) {
  switch (level) {
    case SimdLevel::kScalar:
      return "scalar";
    case SimdLevel::kSimd128:
      return "simd128";
    case SimdLevel::kSse2:
      return "sse2";
    case SimdLevel::kAvx2:
      return "avx2";
    case SimdLevel::kAvx512:
      return "avx512";
  }
  // Reached only by a value outside the enumerators.
  return "scalar";
}

}  // namespace lex
