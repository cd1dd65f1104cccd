// SPDX-License-Identifier: MIT
// What recodex's command line adds to the encoding options of its help text: -auto,
// the other spellings of each table, -l and --list, the hint after an
// unknown option, and the runs of -auto and of a named table.
#pragma once

#include "converter/code_pages.h"
#include "core/runtime/byte_streams.h"

namespace recodex {

// -auto, in any case.
bool is_auto_option(const char* arg);
// -l or --list.
bool is_list_option(const char* arg);
// Writes every table with its other names, one a line, to standard output
// and ends the process with status 0 (1 when the writing fails).
[[noreturn]] void list_encodings();

// The line that follows the unknown-option error for `arg` ("Did you mean
// -cp1250?"), or null.
const char* suggest_option(const char* arg);

// Decides the encoding from the input's start, writes which one it took,
// and why, to standard error, and converts with it.
void run_auto(lex::ByteSource& input, lex::ByteSink& output);

// Converts with `encoding`; an 8-bit table whose input is valid UTF-8 with
// multi-byte characters in its first 64 KiB gets a warning on standard
// error, and converts as asked.
void run_named(const Encoding& encoding, lex::ByteSource& input, lex::ByteSink& output);

}  // namespace recodex
