// SPDX-License-Identifier: MIT
// OutputWriter's sink side and the reference-text writer.
#include "core/output.h"

namespace lex {

// Writes nothing out: bytes still buffered are lost unless flush() ran before.
OutputWriter::~OutputWriter() = default;

bool OutputWriter::drain() {
  // Emptied first: a sink that throws leaves the writer as after a write.
  const size_t length = used_;
  used_ = 0;
  if (length > 0 && !failed_ && !sink_->write(buffer_, length)) failed_ = true;
  return !failed_;
}

bool OutputWriter::flush() {
  if (!drain()) return false;
  if (!sink_->flush()) {
    failed_ = true;
    // The buffer is already empty, so this only runs the handler and returns false.
    return drain();
  }
  return true;
}

void OutputWriter::write_slow(const void* data, size_t length) {
  // Earlier bytes go first to keep the order; a block over kCapacity then bypasses the buffer.
  drain();
  if (length <= kCapacity) {
    std::memcpy(buffer_, data, length);
    used_ = length;
    return;
  }
  if (!failed_ && !sink_->write(static_cast<const uint8_t*>(data), length)) {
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
    // Skips "&#", then "353;" gives 3, 35, 353.
    for (p += 2; *p != ';' && *p != '\0'; ++p) value = value * 10 + static_cast<uint32_t>(*p - '0');
    out.emit(value);
    // The outer ++p would step past the terminator.
    if (*p == '\0') break;
  }
}

}  // namespace lex
