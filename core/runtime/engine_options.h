// SPDX-License-Identifier: MIT
// How the engine runs a program's rules, apart from the rules themselves:
// a program run takes the defaults, and tests switch the fast paths off and
// move the block boundaries through every match with the same run. (The
// vector level is chosen once for the process: simd_level.h.)
#pragma once

#include <cstdint>

#include "core/runtime/scan_buffer.h"

namespace lex {

struct EngineOptions {
  // Without them every token is one match of the automaton.
  bool fast_paths = true;
  // The most bytes one read asks for (at least 1).
  int32_t block_size = static_cast<int32_t>(ScanBuffer::kBlockSize);
};

// Sets `options` on a scanner (a lex::Scanner of any program).
template <class Scanner>
void apply(const EngineOptions& options, Scanner& scanner) {
  scanner.set_fast_paths(options.fast_paths);
  scanner.set_block_size(options.block_size);
}

}  // namespace lex
