// SPDX-License-Identifier: MIT
// to_cyrillic and to_latin, the calls made most often and on the shortest
// texts: plain vectorcall functions of the interpreter with an argument
// parser of their own, as a call costs little more than its conversion.
#pragma once

#include <pybind11/pybind11.h>

namespace serbian_filters::python {

// The size of a text (characters of a str, bytes of bytes) from which a
// one-shot conversion lets the interpreter lock go.
inline constexpr size_t kUnlockedFrom = 16 * 1024;

// Adds to_cyrillic and to_latin to `module`.
void add_text_functions(pybind11::module_& module);

}  // namespace serbian_filters::python
