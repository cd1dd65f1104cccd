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
  if (end <= first) return;
  // Whole pages of this object alone. A refusal (large pages switched off,
  // a kernel before 5.14 for the second call) leaves the pages to be
  // mapped by the writes, one fault each.
  void* const pages = reinterpret_cast<void*>(first);
  madvise(pages, end - first, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
  madvise(pages, end - first, MADV_POPULATE_WRITE);
#endif
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace serbian_filters::python
