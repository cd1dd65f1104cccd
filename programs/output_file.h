// SPDX-License-Identifier: MIT
// Where a run writes its -out file: a regular file is written to a
// temporary file beside it, which replaces it only when the run has
// succeeded, so that a run that fails or is interrupted leaves the old file
// whole. Anything that renaming would change for the user (a device, a
// FIFO, /dev/stdout, a file with several hard links, a file whose owner
// or directory forbids it) is written in place instead.
#pragma once

#include <cstdio>

namespace lex {

// The stream to write the -out file `name`, open for writing at `fd`, to.
// `program` names the temporary file. Returns nullptr when no stream can be
// had. From here on, every exit of the process and every signal that ends
// it from outside (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ and the like,
// unless started ignored) remove the temporary file until
// commit_output_file.
std::FILE* open_output_file(const char* name, int fd, const char* program);

// The descriptor that `name` opens again through /proc ("/dev/stdout",
// "/dev/fd/2", "/proc/self/fd/1" and links to them), or -1.
int descriptor_named(const char* name);

// Puts the temporary file, written and closed, in place of the target
// (nothing to do when writing in place). False when that fails.
bool commit_output_file();

}  // namespace lex
