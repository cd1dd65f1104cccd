// SPDX-License-Identifier: MIT
// The library's errors as Python exceptions (errors.h).
#include "python/errors.h"

#include <serbian_filters.hpp>

#include <exception>
#include <new>

namespace serbian_filters::python {
namespace {

// The class serbian_filters.Error; it lives as long as the interpreter.
PyObject* library_error = nullptr;

// The references returned are borrowed. Codes without a Python class of their own leave the switch
// and get `library_error`, which is null until register_errors has run.
PyObject* exception_of(ErrorCode code) {
  switch (code) {
    case ErrorCode::unknown_encoding:
      return PyExc_LookupError;
    case ErrorCode::out_of_memory:
      return PyExc_MemoryError;
    case ErrorCode::read_failed:
    case ErrorCode::write_failed:
      return PyExc_OSError;
    case ErrorCode::bad_word_list:
      return PyExc_ValueError;
    case ErrorCode::internal:
    case ErrorCode::moved_from:  // the module moves no converter
      break;
  }
  return library_error;
}

}  // namespace

void register_errors(pybind11::module_& module) {
  // The reference made here stays with `library_error`, and add_object takes another for the
  // module, so deleting the module's attribute does not free the class. With RuntimeError as its
  // base, `except RuntimeError` catches it as well.
  library_error = PyErr_NewExceptionWithDoc(
      "serbian_filters.Error", "A fault of the library itself (never expected): please report it.",
      PyExc_RuntimeError, nullptr);
  if (library_error == nullptr) throw pybind11::error_already_set();
  module.add_object("Error", pybind11::handle(library_error));
  // Only Error is caught; any other exception leaves the lambda, and pybind11 then tries its next
  // translator.
  pybind11::register_exception_translator([](std::exception_ptr failure) {
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const Error& error) {
      PyErr_SetString(exception_of(error.code()), error.what());
    }
  });
}

// Call it only inside a catch block and with the interpreter lock held: the bare `throw` ends the
// process when no exception is being handled. The handlers run from special to general, because
// pybind11's exceptions and bad_alloc are std::exceptions too and would otherwise lose their own
// Python class.
void set_error_from_current_exception() {
  try {
    throw;
  } catch (pybind11::error_already_set& error) {
    // Puts the original Python exception back, with its type and traceback, instead of making a
    // new one.
    error.restore();
  } catch (const pybind11::builtin_exception& error) {
    error.set_error();
  } catch (const Error& error) {
    PyErr_SetString(exception_of(error.code()), error.what());
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& error) {
    PyErr_SetString(library_error, error.what());
  } catch (...) {
    PyErr_SetString(library_error, "unknown C++ exception");
  }
}

}  // namespace serbian_filters::python
