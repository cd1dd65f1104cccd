// SPDX-License-Identifier: MIT
// The filter driver shared by both programs: the command line, the input and
// output streams, the run sequence with its messages, and the exit statuses.
//
//   0  after a run, the help text or the version
//   1  command-line errors, files that cannot be opened, write errors
//   2  fatal scanner errors (see core/runtime/fatal.h) and exhausted memory
#pragma once

#include <string>

#include "core/runtime/byte_streams.h"

namespace lex {

struct FilterProgram {
  const char* name;       // "recodex" or "kirilex"
  const char* version;    // the program's own version, "0.801" or "0.989"
  const char* help_text;  // the program's own help, written by -help, -h and -?
  // Takes a program-specific option, or returns false when `arg` is none.
  // May end the process with its own error.
  bool (*take_option)(const char* arg);
  // Called after the last argument; may end the process with an error.
  void (*check_options)();
  // Runs the program's conversion from `input` to `output` (its run
  // function). The driver's sink ends the process when a write fails; its
  // source reports a failed read, which the run throws as lex::FatalError.
  void (*scan)(ByteSource& input, ByteSink& output);
  // The start of the full help that --help writes: the usage line, what the
  // program does, and its own options, each line ending in '\n'. The driver
  // adds its options (-in, -out, the help and the version), the exit
  // statuses and where to report faults.
  std::string (*usage)();
  // The line written after the unknown-option error for `arg` (a hint of
  // what it may mean), or null; may be null itself.
  const char* (*hint)(const char* arg) = nullptr;
};

// Examines the arguments, runs the program and returns its exit status
// (errors end the process directly).
int run_filter(const FilterProgram& program, int argc, char** argv);

}  // namespace lex
