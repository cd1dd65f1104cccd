// SPDX-License-Identifier: MIT
// Interrupted reads and writes made again (see stream_calls.h).
#include "programs/stream_calls.h"

#include <unistd.h>

#include <cerrno>

namespace lex {

ptrdiff_t read_stream(std::FILE* stream, uint8_t* to, size_t most) {
  for (;;) {
    const size_t got = std::fread(to, 1, most, stream);
    if (got > 0 || !std::ferror(stream)) {
      // A read cut short by a signal has kept what it read; the next one
      // goes on after it.
      if (got > 0 && std::ferror(stream) && errno == EINTR) std::clearerr(stream);
      return static_cast<ptrdiff_t>(got);
    }
    if (errno != EINTR) return -1;
    std::clearerr(stream);
  }
}

bool write_all(int fd, const void* data, size_t length) {
  const auto* at = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t n = write(fd, at, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace lex
