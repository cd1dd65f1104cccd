// SPDX-License-Identifier: MIT
// Python str to UTF-8 and back, at the speed of the conversions around
// them: a str's UTF-8 bytes are read from its own storage (ASCII) or
// written in one pass, and a UTF-8 result is measured and then written
// straight into a new str of the right kind (the loops of each
// instruction set: unicode_kernels.h). Both may run without the
// interpreter lock; they fall back to the interpreter's own codec for the
// exact exception (a lone surrogate) or the error handler (invalid bytes).
#pragma once

#include <Python.h>

#include <cstddef>
#include <memory>
#include <string_view>

namespace serbian_filters::python {

// The UTF-8 bytes of a str.
class Utf8Text {
 public:
  // Takes the str's storage (needs the lock). Throws if `text` is no str.
  explicit Utf8Text(PyObject* text);

  // The characters in code points.
  Py_ssize_t length() const { return length_; }

  // Writes the UTF-8 form unless the str is ASCII, which is its own
  // (no lock needed). False at a lone surrogate, which UTF-8 cannot hold.
  bool encode();
  // The UTF-8 form, after encode().
  std::string_view bytes() const { return bytes_; }

  // Sets the interpreter's UnicodeEncodeError for the str, after encode()
  // failed, and throws it (needs the lock).
  [[noreturn]] void raise_encode_error() const;

 private:
  PyObject* text_;
  int kind_;
  const void* data_;
  Py_ssize_t length_;
  std::unique_ptr<char[]> storage_;
  std::string_view bytes_;
};

// A new str of the UTF-8 `bytes`, decoded with the error handler `errors`
// ("strict", "surrogateescape") where they are not valid. With
// `release_lock`, the lock is let go while the bytes are read. Throws
// pybind11::error_already_set.
PyObject* decode_utf8(std::string_view bytes, const char* errors, bool release_lock);

}  // namespace serbian_filters::python
