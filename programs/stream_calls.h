// SPDX-License-Identifier: MIT
// Reads and writes of the programs' input and output that a signal may
// interrupt: an interrupted call (EINTR) is made again, never taken for a
// failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace lex {

// Reads up to `most` bytes from `stream` into `to`: how many (0 at the end
// of the input), or -1 when the stream failed before any byte.
ptrdiff_t read_stream(std::FILE* stream, uint8_t* to, size_t most);

// Writes all `length` bytes at `data` to the descriptor `fd`; false when
// that failed.
bool write_all(int fd, const void* data, size_t length);

}  // namespace lex
