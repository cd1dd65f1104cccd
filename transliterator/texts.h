// SPDX-License-Identifier: MIT
// The transliterator's fixed texts: the help text written by -help, -h and
// -?, and the signature comments (one per direction) appended to the output after the scan.
#pragma once

namespace kirilex {

extern const char kHelpText[];
// Pure ASCII; every other character is a decimal reference "&#N;", decoded
// when it is written (see lex::write_reference_text).
extern const char kSignature[];
// The signature of a run with -latin, stored in the same way.
extern const char kLatinSignature[];

}  // namespace kirilex
