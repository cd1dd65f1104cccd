// SPDX-License-Identifier: MIT
// A program's real run for the fuzz targets, kept from input to input: the
// program's Runner (its tables, fast paths on), the route of the programs,
// the library and the tests, where each run starts as a new one's would.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "core/runtime/byte_streams.h"

namespace fuzzing {

template <class Runner>
class RealRun {
 public:
  template <class... RunnerArgs>
  explicit RealRun(RunnerArgs&&... args) : runner_(std::forward<RunnerArgs>(args)...) {}

  // The output of `input`, read in blocks of `block_size` (8192, as the
  // program reads, or the chosen size); `examined` receives the bytes the
  // match loop read.
  const std::string& run(const std::string& input, int block_size, size_t* examined = nullptr) {
    output_.clear();
    runner_.set_engine({.block_size = block_size});
    lex::MemorySource source(input);
    lex::StringSink sink(output_);
    runner_.run(source, sink);
    if (examined != nullptr) *examined = runner_.examined();
    return output_;
  }

 private:
  Runner runner_;
  std::string output_;
};

}  // namespace fuzzing
