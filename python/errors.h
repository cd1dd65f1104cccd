// SPDX-License-Identifier: MIT
// The library's errors as Python exceptions: an unknown encoding is a
// LookupError, as it is for Python's codecs; exhausted memory a
// MemoryError; a fault of the library serbian_filters.Error.
#pragma once

#include <pybind11/pybind11.h>

namespace serbian_filters::python {

// Adds serbian_filters.Error to `module` and translates the library's
// serbian_filters::Error into exceptions from then on.
void register_errors(pybind11::module_& module);

// Sets the Python exception of the C++ exception being handled, for code
// outside pybind11's functions (the library's errors, pybind11's, memory).
void set_error_from_current_exception();

}  // namespace serbian_filters::python
