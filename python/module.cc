// SPDX-License-Identifier: MIT
// The Python module serbian_filters: transliteration of str between
// Serbian Latin and Cyrillic, recoding of bytes to str, and both from one
// binary file object to another in blocks, over the C++ library. The
// conversions run without the interpreter lock (a short text keeps it: it
// converts in less time than letting the lock go takes).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <serbian_filters.hpp>

#include <string>

#include "python/errors.h"
#include "python/file_streams.h"
#include "python/text_calls.h"
#include "python/unicode_text.h"
#include "python/unlocked.h"

namespace serbian_filters::python {
namespace {

namespace py = pybind11;

// The bytes of a bytes-like object, held for the life of the object.
class Bytes {
 public:
  // PyBUF_SIMPLE asks for one contiguous run of bytes; an object that cannot give it leaves a
  // Python error set, which is thrown on. The destructor does not run after such a throw, so only
  // a buffer that was obtained is released.
  explicit Bytes(py::handle data) {
    if (PyObject_GetBuffer(data.ptr(), &view_, PyBUF_SIMPLE) != 0) throw py::error_already_set();
  }
  ~Bytes() { PyBuffer_Release(&view_); }
  // A copy would release the same buffer twice.
  Bytes(const Bytes&) = delete;
  Bytes& operator=(const Bytes&) = delete;
  // Holds only while this object lives. Until then a bytearray refuses to be resized, so the
  // pointer stays good with the lock released, though its contents may still be changed by other
  // threads.
  std::string_view view() const {
    return {static_cast<const char*>(view_.buf), static_cast<size_t>(view_.len)};
  }

 private:
  Py_buffer view_;
};

// Goes from bytes to a UTF-8 std::string to a str. One flag, taken from the input's size, decides
// for both steps whether the lock is let go; an input of exactly kUnlockedFrom bytes already lets
// it go.
py::str recode_bytes(const py::buffer& data, const std::string& encoding) {
  const Bytes input(data);
  const bool unlock = input.view().size() >= kUnlockedFrom;
  std::string output;
  {
    // The inner block ends the unlocked stretch before decode_utf8 makes a Python object; `output`
    // is declared outside it to outlast it. An exception from recode leaves through the same end
    // of scope, so the lock is back when pybind11 translates it.
    MaybeUnlocked unlocked(unlock);
    output = recode(input.view(), encoding);
  }
  // Takes over the reference that decode_utf8 returns, without adding one. Under "surrogateescape"
  // a stray byte 0xE9 becomes U+DCE9.
  return py::reinterpret_steal<py::str>(decode_utf8(output, "surrogateescape", unlock));
}

py::tuple detect_bytes(const py::buffer& data) {
  const Bytes input(data);
  const Detection found = detect_encoding(input.view());
  return py::make_tuple(found.encoding, found.reason);
}

void transliterate_file(const py::object& source, const py::object& target, bool to_latin,
                        bool html, bool dictionary, bool signature) {
  // Set field by field because all four are bool: a swapped pair in a positional list would
  // compile unnoticed.
  Options options;
  options.html = html;
  options.to_latin = to_latin;
  options.dictionary = dictionary;
  options.signature = signature;
  // Both streams look up methods on the Python objects, so they are made before the lock is
  // released; a source without readinto() or read() fails here, with nothing read.
  FileReader reader(source);
  FileWriter writer(target);
  // Declared last so that it is destroyed first: the lock is held again, even after an exception,
  // when writer and reader drop their Python references. During the conversion they take it
  // themselves for each call into the file objects.
  py::gil_scoped_release unlocked;
  transliterate(reader, writer, options);
}

// `encoding` is pybind11's own C++ copy of the str, so it can be read without the lock. The order
// of the declarations matters as in transliterate_file.
void recode_file(const py::object& source, const py::object& target, const std::string& encoding) {
  FileReader reader(source);
  FileWriter writer(target);
  py::gil_scoped_release unlocked;
  recode(reader, writer, encoding);
}

// These raw strings end at the first closing parenthesis followed directly by a double quote, so
// that pair cannot occur in the text. Their line breaks and indentation appear as they are in
// help().
constexpr const char* kModuleDoc =
    R"(Serbian Latin to Cyrillic and back, and Serbian web pages to UTF-8.

The conversions of the programs kirilex and recodex: the output is what
they write for the same input and options (without kirilex's signature
comment unless it is asked for).

  to_cyrillic(text)         Latin to Cyrillic, a page (html=False: plain text)
  to_latin(text)            Cyrillic to Latin
  recode(data, encoding)    a page in an 8-bit encoding (bytes) to str;
                            encoding "auto" finds it
  detect_encoding(data)     the encoding that "auto" takes, and why
  transliterate_file(source, target), recode_file(source, target, encoding)
                            from one binary file object to another, in blocks
  encodings()               the encoding names

The conversions run without the interpreter lock, so threads convert at
the same time. Errors: LookupError for an unknown encoding, MemoryError,
UnicodeEncodeError for a str that UTF-8 cannot hold (a lone surrogate),
and the file object's own exception when its read or write fails.)";

constexpr const char* kRecodeDoc =
    R"(Converts the page `data` (bytes or another bytes-like object) from
`encoding` to str, as recodex -<encoding> converts it to UTF-8: numeric
character references are decoded and a charset meta tag declares UTF-8.
The names are those of encodings() and the usual aliases ("windows-1250",
"ISO-8859-2", "IBM852", "UTF-8"), compared without regard to case, '-'
and '_'; another raises LookupError. "auto" finds the encoding from the
first 64 KiB of the page, as recodex -auto does (detect_encoding() tells
which it takes).

With "utf8", bytes that are no UTF-8 are kept as they are; in the str they
are the code points U+DC80..U+DCFF of the error handler "surrogateescape",
so that result.encode("utf-8", "surrogateescape") gives recodex's bytes.)";

constexpr const char* kDetectDoc =
    R"(The encoding that recode(data, "auto") takes for the page `data` (its
first 64 KiB decide), and why: a tuple such as ("cp1250", "detected from
the text") or ("utf8", "valid UTF-8").)";

constexpr const char* kEncodingsDoc =
    R"(The encoding names that recode() takes, in recodex's order: "cp850" ...
"koi8-r", "utf8".)";

constexpr const char* kTransliterateFileDoc =
    R"(Transliterates from the binary file object `source` (readinto() or read())
to the binary file object `target` (write()), in blocks of 64 KiB: in time
linear in the input and memory that stays flat, the whole file is never
held. Options as to_cyrillic; to_latin=True converts Cyrillic to Latin
(dictionary is then ignored). Bytes that are no UTF-8 are copied. The
target is neither flushed nor closed.

When source or target raises, that exception comes out as it is; when the
source fails, what was converted before has been written to target.)";

constexpr const char* kRecodeFileDoc =
    R"(Converts from the binary file object `source` to the binary file object
`target` as recode() does, in blocks, in flat memory. An unknown encoding
raises LookupError before anything is read.)";

}  // namespace
}  // namespace serbian_filters::python

// The name given here becomes part of the init function that Python looks up on import, so it must
// match the name of the extension's file.
PYBIND11_MODULE(serbian_filters, module) {
  namespace py = pybind11;
  using namespace serbian_filters::python;
  module.doc() = kModuleDoc;
  module.attr("__version__") = serbian_filters::version();
  // Comes before the functions are added, so that `library_error` is set by the time one of them
  // can fail. If it throws, the import fails with that exception.
  register_errors(module);

  add_text_functions(module);
  module.def("recode", &recode_bytes, kRecodeDoc, py::arg("data"), py::arg("encoding"));
  module.def("detect_encoding", &detect_bytes, kDetectDoc, py::arg("data"));
  module.def(
      "encodings", [] { return serbian_filters::encodings(); }, kEncodingsDoc);
  // The py::arg entries are matched to the C++ parameters by position, so their order must stay
  // to_latin, html, dictionary, signature. After kw_only() the options are accepted by name alone:
  // transliterate_file(a, b, True) raises TypeError.
  module.def("transliterate_file", &transliterate_file, kTransliterateFileDoc, py::arg("source"),
             py::arg("target"), py::kw_only(), py::arg("to_latin") = false, py::arg("html") = true,
             py::arg("dictionary") = false, py::arg("signature") = false);
  // `encoding` has no default and may be given by position or by name.
  module.def("recode_file", &recode_file, kRecodeFileDoc, py::arg("source"), py::arg("target"),
             py::arg("encoding"));
}
