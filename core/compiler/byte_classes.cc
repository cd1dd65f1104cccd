// SPDX-License-Identifier: MIT
// Byte classes: bytes that every byte set of the NFA treats alike share one
// class, so tables have one column per class instead of one per byte. Each
// byte's signature is its membership in every set; equal signatures share a
// class, numbered in order of their first byte.
#include <map>
#include <vector>

#include "core/compiler/dfa.h"

namespace lex {

ByteClasses byte_classes(const Nfa& nfa) {
  ByteClasses classes;
  std::map<std::vector<bool>, int> seen;
  for (int byte = 0; byte < 256; ++byte) {
    std::vector<bool> signature;
    signature.reserve(nfa.sets.size());
    for (const ByteSet& set : nfa.sets) signature.push_back(set[byte]);
    auto [it, inserted] = seen.try_emplace(signature, classes.count);
    if (inserted) ++classes.count;
    classes.of[byte] = static_cast<uint8_t>(it->second);
  }
  return classes;
}

}  // namespace lex
