// SPDX-License-Identifier: MIT
// Large pages on request (large_pages.h), with madvise where the system
// has it.
#include "python/large_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace serbian_filters::python {

void ask_for_large_pages(void* data, size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (size < kLargePagesFrom) return;
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  const auto mask = static_cast<uintptr_t>(page) - 1;
  const auto start = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (start + mask) & ~mask;
  const uintptr_t end = (start + size) & ~mask;
  // The advice covers whole pages of this object alone; a refusal (an old
  // kernel, large pages switched off) leaves the small ones.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace serbian_filters::python
