// SPDX-License-Identifier: MIT
// Large pages for a large result about to be written: a str of a page's
// result is tens of MiB of fresh memory from the allocator, and writing it
// took a fault for every 4 KiB (ten thousand a call, a third of its time).
// Where the system grants large pages on request, one fault maps 2 MiB.
#pragma once

#include <cstddef>

namespace serbian_filters::python {

// Results smaller than this are left as they come: they may share pages
// with other objects, and their faults cost little.
constexpr size_t kLargePagesFrom = size_t{4} << 20;

// Asks for large pages under the whole pages inside the `size` bytes at
// `data` when there are at least kLargePagesFrom of them; only advice, so
// the memory and what it holds stay as they are, and where the system has
// no such pages, or refuses, nothing changes.
void ask_for_large_pages(void* data, size_t size);

}  // namespace serbian_filters::python
