// SPDX-License-Identifier: MIT
// Pages for a large result about to be written: a str of a page's result
// is tens of MiB of fresh memory from the allocator, and writing it took a
// fault for every 4 KiB (ten thousand a call, a third of its time). Where
// the system grants large pages on request, one fault maps 2 MiB; where it
// has none, the pages are still mapped in one call rather than one fault
// each.
#pragma once

#include <cstddef>

namespace serbian_filters::python {

// Results smaller than this are left as they come: they may share pages
// with other objects, and their faults cost little.
constexpr size_t kLargePagesFrom = size_t{4} << 20;

// Asks for large pages under the whole pages inside the `size` bytes at
// `data`, and maps them for writing, when they are at least
// kLargePagesFrom; the caller writes all of them next. The memory and what
// it holds stay as they are; where the system has no such pages or no such
// call, nothing changes.
void ask_for_large_pages(void* data, size_t size);

}  // namespace serbian_filters::python
