// SPDX-License-Identifier: MIT
// The library's Reader and Writer over Python binary file objects
// (file_streams.h).
#include "python/file_streams.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace serbian_filters::python {
namespace py = pybind11;

namespace {

constexpr size_t kBlock = 64 * 1024;

[[noreturn]] void throw_os_error(const std::string& message) {
  PyErr_SetString(PyExc_OSError, message.c_str());
  throw py::error_already_set();
}

// A non-blocking file with nothing to give or take at the moment: the
// conversion cannot wait for it.
[[noreturn]] void throw_would_block(const char* call) {
  PyErr_Format(PyExc_BlockingIOError, "%s returned None: non-blocking files are not supported",
               call);
  throw py::error_already_set();
}

// A signal (Ctrl-C) is taken between blocks, even where the file objects
// run no Python code.
void check_signals() {
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

}  // namespace

FileReader::FileReader(const py::object& source)
    : readinto_(py::getattr(source, "readinto", py::none())),
      read_(readinto_.is_none() ? py::getattr(source, "read") : py::object()),
      block_(kBlock) {
  if (!readinto_.is_none()) block_object_ = py::bytearray(std::string(kBlock, '\0'));
}

size_t FileReader::read(char* buffer, size_t size) {
  if (start_ == end_) {
    if (at_end_) return 0;
    fill();
    if (start_ == end_) return 0;
  }
  const size_t length = std::min(size, end_ - start_);
  std::memcpy(buffer, block_.data() + start_, length);
  start_ += length;
  return length;
}

void FileReader::fill() {
  py::gil_scoped_acquire lock;
  check_signals();
  start_ = end_ = 0;
  if (!readinto_.is_none()) {
    const py::object got = readinto_(block_object_);
    if (got.is_none()) throw_would_block("source.readinto()");
    const Py_ssize_t length = PyNumber_AsSsize_t(got.ptr(), PyExc_OverflowError);
    if (length == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (length < 0 || static_cast<size_t>(length) > kBlock ||
        PyByteArray_GET_SIZE(block_object_.ptr()) < length)
      throw_os_error("source.readinto() returned " + std::to_string(length) + " for a buffer of " +
                     std::to_string(kBlock) + " bytes");
    std::memcpy(block_.data(), PyByteArray_AS_STRING(block_object_.ptr()),
                static_cast<size_t>(length));
    end_ = static_cast<size_t>(length);
  } else {
    const py::object got = read_(kBlock);
    if (got.is_none()) throw_would_block("source.read()");
    if (PyUnicode_Check(got.ptr()))
      throw py::type_error("source must be a binary file: its read() returned str");
    Py_buffer view;
    if (PyObject_GetBuffer(got.ptr(), &view, PyBUF_SIMPLE) != 0) throw py::error_already_set();
    const size_t length = static_cast<size_t>(view.len);
    // More than was asked for is taken too.
    if (length > block_.size()) block_.resize(length);
    std::memcpy(block_.data(), view.buf, length);
    PyBuffer_Release(&view);
    end_ = length;
  }
  at_end_ = end_ == 0;
}

FileWriter::FileWriter(const py::object& target)
    : write_(py::getattr(target, "write")),
      raw_(py::isinstance(target, py::module_::import("io").attr("RawIOBase"))) {}

void FileWriter::write(const char* data, size_t size) {
  py::gil_scoped_acquire lock;
  check_signals();
  py::object rest = py::bytes(data, size);
  size_t left = size;
  while (left > 0) {
    const py::object taken = write_(rest);
    // A raw file may take less, and is given the rest; a file object that
    // returns no count (None, as many a Python writer does) has taken it
    // all, except a raw one, which is non-blocking and took nothing.
    if (!PyLong_Check(taken.ptr())) {
      if (raw_ && taken.is_none()) throw_would_block("target.write()");
      return;
    }
    const Py_ssize_t count = PyLong_AsSsize_t(taken.ptr());
    if (count == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (static_cast<size_t>(count) == left) return;
    if (count <= 0 || static_cast<size_t>(count) > left)
      throw_os_error("target.write() returned " + std::to_string(count) + " for " +
                     std::to_string(left) + " bytes");
    data += count;
    left -= static_cast<size_t>(count);
    rest = py::bytes(data, left);
  }
}

}  // namespace serbian_filters::python
