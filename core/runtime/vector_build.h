// SPDX-License-Identifier: MIT
// Whether this build has vector code: LEX_SSE2 where the compiler targets
// SSE2 (every x86-64 processor) and the build is not the portable one
// (FILTERS_PORTABLE, which compiles no intrinsics at all). The kernels of
// wider sets live in files of their own (simd_level.h).
#pragma once

#if defined(__SSE2__) && !defined(LEX_PORTABLE)
#define LEX_SSE2 1
#endif
