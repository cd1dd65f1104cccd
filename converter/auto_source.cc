// SPDX-License-Identifier: MIT
// The input of a run of recodex -auto (see auto_source.h).
#include "converter/auto_source.h"

#include <algorithm>
#include <cstring>

namespace recodex {

AutoSource::AutoSource(lex::ByteSource& input)
    : input_(input), sample_(kSampleBytes, '\0'), decision_{nullptr, Basis::detected, {}} {
  size_t size = 0;
  while (size < sample_.size()) {
    const ptrdiff_t got =
        input_.read(reinterpret_cast<uint8_t*>(sample_.data()) + size, sample_.size() - size);
    // Zero means the end and a negative count a failure; both stop the loop. A sample that fills
    // up leaves end_ at 1, even if the input holds exactly that many bytes, and decide is then
    // told it is incomplete.
    if (got <= 0) {
      end_ = got < 0 ? -1 : 0;
      break;
    }
    size += std::min(static_cast<size_t>(got), sample_.size() - size);
  }
  sample_.resize(size);
  decision_ = decide(sample_, end_ == 0);
}

ptrdiff_t AutoSource::read(uint8_t* to, size_t most) {
  if (!sample_.empty()) {
    const size_t length = std::min(most, sample_.size() - at_);
    std::memcpy(to, sample_.data() + at_, length);
    at_ += length;
    if (at_ == sample_.size()) std::string().swap(sample_);  // no longer needed
    return static_cast<ptrdiff_t>(length);
  }
  // Once the sample is used up, an end or failure met while sampling is repeated without reading
  // input_ again.
  return end_ <= 0 ? end_ : input_.read(to, most);
}

}  // namespace recodex
