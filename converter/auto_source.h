// SPDX-License-Identifier: MIT
// The input of a run of recodex -auto: it reads the start of the input
// (kSampleBytes, or all of it when it is shorter), decides the encoding
// from it, and then hands out the whole input from its first byte, so that
// the run of the encoding it chose converts it in one pass.
#pragma once

#include <string>

#include "converter/detect.h"
#include "core/runtime/byte_streams.h"

namespace recodex {

class AutoSource final : public lex::ByteSource {
 public:
  // Reads the sample from `input` at once. A failed read ends the sample;
  // the run meets the failure where the sample ends.
  explicit AutoSource(lex::ByteSource& input);

  const Decision& decision() const { return decision_; }

  ptrdiff_t read(uint8_t* to, size_t most) override;

 private:
  lex::ByteSource& input_;
  std::string sample_;  // what is left of it to hand out from at_ on
  size_t at_ = 0;
  ptrdiff_t end_ = 1;  // what the input said after the sample: 0 (end), -1, or 1 (more)
  Decision decision_;
};

}  // namespace recodex
