// SPDX-License-Identifier: MIT
// The totals of the run counters and their report at exit (counters.h).
#include "core/runtime/counters.h"

#if defined(LEX_COUNTERS)
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace lex {

thread_local uint64_t thread_counts[static_cast<int>(Counter::kCount)];

namespace {

// Indexed by the value of Counter, so the order must follow its enumerators: entry 2 names
// kStopsRefuted.
constexpr const char* kNames[] = {
    "spans",
    "stops",
    "stops refuted",
    "stops copied",
    "stops emitted",
    "stops left unlooked",
    "stops left far",
    "stops left action",
    "searches",
    "search steps",
    "search refuted",
    "looks",
    "look steps",
    "back-off steps",
    "writer calls",
    "writer bytes",
    "short tokens",
    "memo runs",
    "match loop entries",
};
// Catches a missing or extra name, but not two names swapped.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Counter::kCount));

struct Totals {
  std::atomic<uint64_t> counts[static_cast<int>(Counter::kCount)] = {};
  // Runs at static destruction and prints only what add_counts_to_totals() has moved here by then;
  // an empty LEX_COUNTERS counts as unset.
  ~Totals() {
    const char* wanted = std::getenv("LEX_COUNTERS");
    if (wanted == nullptr || *wanted == '\0') return;
    for (int i = 0; i < static_cast<int>(Counter::kCount); ++i)
      std::fprintf(stderr, "counter %-22s %llu\n", kNames[i],
                   static_cast<unsigned long long>(counts[i].load()));
  }
};
Totals totals;

}  // namespace

void add_counts_to_totals() {
  for (int i = 0; i < static_cast<int>(Counter::kCount); ++i) {
    // Relaxed order is enough, as each total is a separate sum that publishes no other data.
    totals.counts[i].fetch_add(thread_counts[i], std::memory_order_relaxed);
    // Without this reset, runs of 5 and then 3 on one thread would total 13, not 8.
    thread_counts[i] = 0;
  }
}

}  // namespace lex
#endif
