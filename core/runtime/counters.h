// SPDX-License-Identifier: MIT
// Counters of what the fast paths and the match loop do, for finding where
// the time of a run goes. Built only with -DFILTERS_COUNTERS=ON: otherwise
// tally() is empty and costs nothing. Each thread counts on its own; a run
// adds its counts to the totals when it ends, and the totals are printed
// to standard error when the process exits, where the environment variable
// LEX_COUNTERS is set (so that the tests, which read what the programs
// print there, run unchanged in such a build; docs/performance.md says how
// to read them).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lex {

enum class Counter : int {
  kSpans,         // plain spans that took text
  kStops,         // stops a span reached and decided
  kStopsRefuted,  // ... where every token was the span's own plain token
  kStopsCopied,   // ... where a token that only echoes was copied (a tag)
  kStopsEmitted,  // ... where a token's one code point was written
  // ... where the span ended and left the token to the scanner's own look
  // or the match loop: one it may not look at (too near the end of the
  // bytes at hand, or after a far look that left what follows to the match
  // loop); one whose look decided nothing or read far; one whose rule does
  // more than write (a change of condition).
  kStopsLeftUnlooked,
  kStopsLeftFar,
  kStopsLeftAction,
  kSearches,       // forward searches over a stop's window
  kSearchSteps,    // bytes those searches stepped through
  kSearchRefuted,  // stops those searches refuted
  kLooks,          // automaton looks of a fast path (no memo)
  kLookSteps,      // bytes those looks stepped through
  kBackOffSteps,   // steps of the back-off automaton
  kWriterCalls,    // stretches of a span written at once (short ones in place)
  kWriterBytes,    // bytes of input those calls wrote
  kShortTokens,    // tokens of one or two bytes that the next byte decided
  kMemoRuns,       // runs of tokens that the memo decided
  kMatchLoop,      // match attempts of the match loop (with the memo)
  kCount
};

#if defined(LEX_COUNTERS)
extern thread_local uint64_t thread_counts[static_cast<int>(Counter::kCount)];
inline void tally(Counter counter, uint64_t n = 1) {
  thread_counts[static_cast<int>(counter)] += n;
}
// Adds this thread's counts to the totals and starts it from zero.
void add_counts_to_totals();

// What a stop came to (one of the kStops... counters), counted once: a
// span that ended there, else a copy, else a code point written, else
// refuted.
class StopOutcome {
 public:
  void is(Counter outcome) {
    if (outcome != Counter::kStopsEmitted || outcome_ == Counter::kStopsRefuted) outcome_ = outcome;
  }
  void count() const { tally(outcome_); }

 private:
  Counter outcome_ = Counter::kStopsRefuted;
};
#else
inline void tally(Counter, uint64_t = 1) {}
// Empty without counters: a variable for the outcome, even one never read,
// changed how the compiler laid out the span's loop.
class StopOutcome {
 public:
  void is(Counter) {}
  void count() const {}
};
#endif

// Adds the thread's counts to the totals when the object goes (the end of
// a run, however it ends). Without counters it is empty, and trivial: an
// empty destructor still changed how the compiler laid out the scan loop.
#if defined(LEX_COUNTERS)
struct CountsOfRun {
  CountsOfRun() = default;
  CountsOfRun(const CountsOfRun&) = delete;
  CountsOfRun& operator=(const CountsOfRun&) = delete;
  ~CountsOfRun() { add_counts_to_totals(); }
};
#else
struct CountsOfRun {};
#endif

}  // namespace lex
