// SPDX-License-Identifier: MIT
// The filter driver shared by both programs: the command line, the input and
// output streams, the run sequence with its messages, and the exit statuses.
//
//   0  after a run, the help text or the version
//   1  command-line errors, files that cannot be opened, write errors
//   2  fatal scanner errors (see runtime/fatal.h)
#pragma once

#include <cstdio>

#include "core/output.h"

namespace lex {

struct FilterProgram {
  const char* name;       // "recodex" or "kirilex"
  const char* version;    // the program's own version, "0.801" or "0.989"
  const char* help_text;  // written to standard output by -help, -h, -? and --help
  // Takes a program-specific option, or returns false when `arg` is none.
  // May end the process with its own error.
  bool (*take_option)(const char* arg);
  // Called after the last argument; may end the process with an error.
  void (*check_options)();
  // Runs the scan from `input` to `out`, and whatever the program writes
  // after it.
  void (*scan)(std::FILE* input, OutputWriter& out);
};

// Examines the arguments, runs the program and returns its exit status
// (errors end the process directly).
int run_filter(const FilterProgram& program, int argc, char** argv);

}  // namespace lex
