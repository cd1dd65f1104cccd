// SPDX-License-Identifier: MIT
// Python str to UTF-8 and back (unicode_text.h), with the loops of the
// instruction-set level in use (unicode_kernels.h).
#include "python/unicode_text.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <cstring>

#include "core/runtime/simd_level.h"
#include "python/large_pages.h"
#include "python/unicode_kernels.h"
#include "python/unlocked.h"

namespace serbian_filters::python {
namespace {

namespace py = pybind11;

const UnicodeKernels& kernels() { return unicode_kernels(lex::simd_level()); }

}  // namespace

Utf8Text::Utf8Text(PyObject* text) : text_(text) {
  if (!PyUnicode_Check(text))
    throw py::type_error(std::string("text must be str, not ") + Py_TYPE(text)->tp_name);
#if PY_VERSION_HEX < 0x030C0000
  if (PyUnicode_READY(text) != 0) throw py::error_already_set();
#endif
  kind_ = PyUnicode_KIND(text);
  data_ = PyUnicode_DATA(text);
  length_ = PyUnicode_GET_LENGTH(text);
  if (PyUnicode_IS_ASCII(text))
    bytes_ = std::string_view(static_cast<const char*>(data_), static_cast<size_t>(length_));
}

bool Utf8Text::encode() {
  if (PyUnicode_IS_ASCII(text_)) return true;
  const size_t length = static_cast<size_t>(length_);
  const UnicodeKernels& loops = kernels();
  char* end = nullptr;
  // Room for the form exactly, measured first: room for the largest form of
  // every unit (three bytes for each of a page's 20 million units) is more
  // than the allocator keeps for reuse, and each call paid a fault for each
  // fresh page it wrote.
  switch (kind_) {
    case PyUnicode_1BYTE_KIND: {
      const auto* units = static_cast<const uint8_t*>(data_);
      storage_.reset(new char[loops.size1(units, length) + kEncodeSlack]);
      end = loops.encode1(units, length, storage_.get());
      break;
    }
    case PyUnicode_2BYTE_KIND: {
      const auto* units = static_cast<const uint16_t*>(data_);
      storage_.reset(new char[loops.size2(units, length) + kEncodeSlack]);
      end = loops.encode2(units, length, storage_.get());
      break;
    }
    default: {
      const auto* units = static_cast<const uint32_t*>(data_);
      storage_.reset(new char[loops.size4(units, length) + kEncodeSlack]);
      end = loops.encode4(units, length, storage_.get());
      break;
    }
  }
  if (end == nullptr) return false;
  bytes_ = std::string_view(storage_.get(), static_cast<size_t>(end - storage_.get()));
  return true;
}

void Utf8Text::raise_encode_error() const {
  // The interpreter's codec raises the exception that names the surrogate.
  if (PyUnicode_AsUTF8AndSize(text_, nullptr) == nullptr) throw py::error_already_set();
  throw py::value_error("text holds a lone surrogate");
}

PyObject* decode_utf8(std::string_view bytes, const char* errors, bool release_lock) {
  if (bytes.empty()) return PyUnicode_New(0, 0);
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  const UnicodeKernels& loops = kernels();
  Utf8Shape shape;
  {
    MaybeUnlocked unlocked(release_lock);
    shape = loops.measure(in, bytes.size());
  }
  PyObject* text = PyUnicode_New(static_cast<Py_ssize_t>(shape.length), shape.max_char);
  if (text == nullptr) throw py::error_already_set();
  bool valid;
  {
    MaybeUnlocked unlocked(release_lock);
    ask_for_large_pages(PyUnicode_DATA(text), shape.length * PyUnicode_KIND(text));
    switch (PyUnicode_KIND(text)) {
      case PyUnicode_1BYTE_KIND: {
        Py_UCS1* out = PyUnicode_1BYTE_DATA(text);
        if (shape.max_char == 0x7F) {
          std::memcpy(out, in, bytes.size());
          valid = true;
        } else {
          valid = loops.decode1(in, bytes.size(), out, shape.length);
        }
        break;
      }
      case PyUnicode_2BYTE_KIND:
        valid = loops.decode2(in, bytes.size(), PyUnicode_2BYTE_DATA(text), shape.length);
        break;
      default:
        valid = loops.decode4(in, bytes.size(), PyUnicode_4BYTE_DATA(text), shape.length);
        break;
    }
  }
  if (valid) return text;
  Py_DECREF(text);
  text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), errors);
  if (text == nullptr) throw py::error_already_set();
  return text;
}

}  // namespace serbian_filters::python
