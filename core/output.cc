// SPDX-License-Identifier: MIT
// OutputWriter's stream side and the reference-text writer.
#include "core/output.h"

namespace lex {

OutputWriter::~OutputWriter() = default;

bool OutputWriter::drain() {
  if (used_ > 0 && !failed_) {
    if (std::fwrite(buffer_, 1, used_, stream_) != used_) failed_ = true;
  }
  used_ = 0;
  if (failed_ && on_failure_) {
    FailureHandler handler = on_failure_;
    on_failure_ = nullptr;
    handler();
  }
  return !failed_;
}

bool OutputWriter::flush() {
  if (!drain()) return false;
  if (std::fflush(stream_) != 0) {
    failed_ = true;
    return drain();
  }
  return true;
}

void OutputWriter::write_slow(const void* data, size_t length) {
  drain();
  if (length <= kCapacity) {
    std::memcpy(buffer_, data, length);
    used_ = length;
    return;
  }
  if (!failed_ && std::fwrite(data, 1, length, stream_) != length) {
    failed_ = true;
    drain();
  }
}

void write_reference_text(OutputWriter& out, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '&') {
      out.put(static_cast<uint8_t>(*p));
      continue;
    }
    uint32_t value = 0;
    for (p += 2; *p != ';' && *p != '\0'; ++p) value = value * 10 + static_cast<uint32_t>(*p - '0');
    out.emit(value);
    if (*p == '\0') break;
  }
}

}  // namespace lex
