// SPDX-License-Identifier: MIT
// The library's Reader and Writer over Python binary file objects, for
// conversions that run without the interpreter lock: each takes the lock
// only around its calls into the file object. The source is read in
// blocks of 64 KiB with readinto() (read() where it has none), the target
// is given each block of output with write(); an exception of either
// passes through the library to the caller as it is.
#pragma once

#include <pybind11/pybind11.h>
#include <serbian_filters.hpp>

#include <cstddef>
#include <vector>

namespace serbian_filters::python {

// Made and destroyed with the lock held; read() is called without it.
class FileReader final : public Reader {
 public:
  explicit FileReader(const pybind11::object& source);
  size_t read(char* buffer, size_t size) override;

 private:
  void fill();  // the next block from the file object, with the lock

  pybind11::object readinto_;  // None when the source has no readinto()
  pybind11::object read_;
  pybind11::object block_object_;  // the bytearray that readinto() fills
  std::vector<char> block_;
  size_t start_ = 0;
  size_t end_ = 0;
  bool at_end_ = false;
};

// Made and destroyed with the lock held; write() is called without it.
class FileWriter final : public Writer {
 public:
  explicit FileWriter(const pybind11::object& target);
  void write(const char* data, size_t size) override;

 private:
  pybind11::object write_;
  bool raw_;  // an io.RawIOBase, which may take part of what it is given
};

}  // namespace serbian_filters::python
