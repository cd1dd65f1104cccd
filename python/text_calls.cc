// SPDX-License-Identifier: MIT
// to_cyrillic and to_latin as vectorcall functions (text_calls.h).
#include "python/text_calls.h"

#include <serbian_filters.hpp>

#include <string>

#include "python/errors.h"
#include "python/unicode_text.h"
#include "python/unlocked.h"

namespace serbian_filters::python {
namespace {

namespace py = pybind11;

// Reads the arguments of `function`, named `names`, the first one
// required, given by position or by keyword, into `values` (null where
// not given). False with TypeError set where they do not fit.
template <size_t N>
bool parse(const char* function, const char* const (&names)[N], PyObject* const* args,
           Py_ssize_t count, PyObject* keywords, PyObject* (&values)[N]) {
  if (count > static_cast<Py_ssize_t>(N)) {
    PyErr_Format(PyExc_TypeError, "%s() takes at most %zu arguments (%zd given)", function, N,
                 count);
    return false;
  }
  for (size_t i = 0; i < N; ++i) values[i] = static_cast<Py_ssize_t>(i) < count ? args[i] : nullptr;
  const Py_ssize_t given = keywords == nullptr ? 0 : PyTuple_GET_SIZE(keywords);
  for (Py_ssize_t k = 0; k < given; ++k) {
    PyObject* keyword = PyTuple_GET_ITEM(keywords, k);
    size_t i = 0;
    while (i < N && PyUnicode_CompareWithASCIIString(keyword, names[i]) != 0) ++i;
    if (i == N) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function,
                   keyword);
      return false;
    }
    if (values[i] != nullptr) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", function,
                   names[i]);
      return false;
    }
    values[i] = args[count + k];
  }
  if (values[0] == nullptr) {
    PyErr_Format(PyExc_TypeError, "%s() missing required argument '%s'", function, names[0]);
    return false;
  }
  if (!PyUnicode_Check(values[0])) {
    PyErr_Format(PyExc_TypeError, "%s() argument '%s' must be str, not %.100s", function, names[0],
                 Py_TYPE(values[0])->tp_name);
    return false;
  }
  return true;
}

// The truth of an optional argument: -1 with an exception set.
int flag(PyObject* value, bool absent) {
  return value == nullptr ? absent : PyObject_IsTrue(value);
}

PyObject* transliterate_text(PyObject* text, const Options& options) {
  try {
    Utf8Text input(text);
    const bool unlock = static_cast<size_t>(input.length()) >= kUnlockedFrom;
    std::string output;
    bool encoded;
    {
      MaybeUnlocked unlocked(unlock);
      encoded = input.encode();
      if (encoded) output = transliterate(input.bytes(), options);
    }
    if (!encoded) input.raise_encode_error();
    return decode_utf8(output, "strict", unlock);
  } catch (...) {
    set_error_from_current_exception();
    return nullptr;
  }
}

// The options that look into tags, placeholders and catalogues, from the
// last four of `values`: false with an exception set.
bool take_looks(PyObject* const* values, Options& options) {
  const int attributes = flag(values[0], false), marked = flag(values[1], false),
            formats = flag(values[2], false), catalogue = flag(values[3], false);
  if (attributes < 0 || marked < 0 || formats < 0 || catalogue < 0) return false;
  options.attributes = attributes;
  options.marked = marked;
  options.formats = formats;
  options.catalogue = catalogue;
  return true;
}

PyObject* to_cyrillic(PyObject*, PyObject* const* args, Py_ssize_t count, PyObject* keywords) {
  static const char* const names[] = {"text",       "html",   "dictionary", "signature",
                                      "attributes", "marked", "formats",    "catalogue"};
  PyObject* values[8];
  if (!parse("to_cyrillic", names, args, count, keywords, values)) return nullptr;
  const int html = flag(values[1], true), dictionary = flag(values[2], false),
            signature = flag(values[3], false);
  if (html < 0 || dictionary < 0 || signature < 0) return nullptr;
  Options options;
  options.html = html;
  options.dictionary = dictionary;
  options.signature = signature;
  if (!take_looks(values + 4, options)) return nullptr;
  return transliterate_text(values[0], options);
}

PyObject* to_latin(PyObject*, PyObject* const* args, Py_ssize_t count, PyObject* keywords) {
  static const char* const names[] = {"text",   "html",    "signature", "attributes",
                                      "marked", "formats", "catalogue"};
  PyObject* values[7];
  if (!parse("to_latin", names, args, count, keywords, values)) return nullptr;
  const int html = flag(values[1], true), signature = flag(values[2], false);
  if (html < 0 || signature < 0) return nullptr;
  Options options;
  options.html = html;
  options.to_latin = true;
  options.signature = signature;
  if (!take_looks(values + 3, options)) return nullptr;
  return transliterate_text(values[0], options);
}

// The first lines are the signature that help() and inspect show.
constexpr const char* kToCyrillicDoc =
    R"(to_cyrillic($module, /, text, html=True, dictionary=False, signature=False,
            attributes=False, marked=False, formats=False, catalogue=False)
--

Transliterates `text` from Serbian Latin to Serbian Cyrillic, as kirilex
does: with html=True a page, whose markup, scripts, styles, comments and
addresses stay as they are (kirilex); with html=False plain text (kirilex
-text). dictionary=True writes nj, lj and dž as two letters in the words of
the built-in dictionary where Cyrillic has two (-dict). signature=True
appends kirilex's signature comment. attributes=True converts a page's
visible attributes too (-attrs), marked=True keeps elements marked
translate="no" or with a foreign lang (-marked), formats=True keeps
placeholders such as %s and {name} (-formats), and catalogue=True converts
a gettext catalogue's translations only (-po).

>>> to_cyrillic('Ljubav je "sve"')
'Љубав је „све“')";

constexpr const char* kToLatinDoc =
    R"(to_latin($module, /, text, html=True, signature=False, attributes=False,
         marked=False, formats=False, catalogue=False)
--

Transliterates `text` from Serbian Cyrillic to Serbian Latin, as
kirilex -latin does, in the same places as to_cyrillic, with the same
options.

>>> to_latin('ЉУБАВ и Љубав', html=False)
'LJUBAV i Ljubav')";

PyMethodDef functions[] = {
    {"to_cyrillic", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&to_cyrillic)),
     METH_FASTCALL | METH_KEYWORDS, kToCyrillicDoc},
    {"to_latin", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&to_latin)),
     METH_FASTCALL | METH_KEYWORDS, kToLatinDoc},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

void add_text_functions(py::module_& module) {
  if (PyModule_AddFunctions(module.ptr(), functions) != 0) throw py::error_already_set();
}

}  // namespace serbian_filters::python
