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
  // Only positional arguments need this limit. Surplus keywords fail below, as each must match a
  // name whose slot is still empty.
  if (count > static_cast<Py_ssize_t>(N)) {
    PyErr_Format(PyExc_TypeError, "%s() takes at most %zu arguments (%zd given)", function, N,
                 count);
    return false;
  }
  // Every slot is written, since the caller's array starts uninitialised. Null then marks both an
  // argument left out and a slot that a keyword may still fill. The references stay borrowed from
  // the caller.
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
    // The slot was already filled, for example by position: to_latin(t, text=u) finds values[0]
    // set.
    if (values[i] != nullptr) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", function,
                   names[i]);
      return false;
    }
    // A vectorcall puts keyword values after the positional ones, in the order of the names tuple.
    // For to_latin(t, words=w), count is 1 and k is 0, so args[1] goes to values[3].
    values[i] = args[count + k];
  }
  if (values[0] == nullptr) {
    PyErr_Format(PyExc_TypeError, "%s() missing required argument '%s'", function, names[0]);
    return false;
  }
  // Only the text is checked for its type here; the other arguments are judged where they are
  // read. A subclass of str passes.
  if (!PyUnicode_Check(values[0])) {
    PyErr_Format(PyExc_TypeError, "%s() argument '%s' must be str, not %.100s", function, names[0],
                 Py_TYPE(values[0])->tp_name);
    return false;
  }
  return true;
}

// The truth of an optional argument: -1 with an exception set.
int flag(PyObject* value, bool absent) {
  // Absent and None differ: None is an object that tests false, so html=None turns html off
  // although its default is true.
  return value == nullptr ? absent : PyObject_IsTrue(value);
}

// Returns a new str, or null with a Python error set. Exceptions end here because the callers are
// entered from the interpreter's C code, which C++ exceptions must not cross.
PyObject* transliterate_text(PyObject* text, const Options& options) {
  try {
    Utf8Text input(text);
    // The size counts characters, not UTF-8 bytes: 16384 is the first length that unlocks. Below
    // it the lock is kept.
    const bool unlock = static_cast<size_t>(input.length()) >= kUnlockedFrom;
    std::string output;
    // The result of encoding is carried out of the inner block, because raising the Python error
    // needs the interpreter lock, which may be released inside it.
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

// The words argument into options.words: None (or absent), the name of a
// word list file as a str, or a list of entries, each a str (a word that
// stays) or a pair of str (a word and its Cyrillic). False with a Python
// error set.
bool take_words(PyObject* value, Options& options) {
  if (value == nullptr || value == Py_None) return true;
  try {
    // This test must come before the sequence one: a str is itself a sequence and would otherwise
    // be read as a list of one-character words.
    if (PyUnicode_Check(value)) {
      const char* path = PyUnicode_AsUTF8(value);
      // A str holding a lone surrogate has no UTF-8 form; the call has then set the error already.
      if (path == nullptr) return false;
      options.words = serbian_filters::word_list_file(path);
      return true;
    }
    // Gives back a list or tuple itself and turns another iterable into a list, in either case as
    // a new reference. The items taken from it below are borrowed.
    PyObject* entries = PySequence_Fast(value, "words must be a file name or a list of entries");
    if (entries == nullptr) return false;
    const Py_ssize_t size = PySequence_Fast_GET_SIZE(entries);
    bool good = true;
    for (Py_ssize_t i = 0; i < size && good; ++i) {
      PyObject* entry = PySequence_Fast_GET_ITEM(entries, i);
      const char* word = nullptr;
      const char* written = "";
      if (PyUnicode_Check(entry)) {
        word = PyUnicode_AsUTF8(entry);
      } else if (PyTuple_Check(entry) && PyTuple_GET_SIZE(entry) == 2 &&
                 PyUnicode_Check(PyTuple_GET_ITEM(entry, 0)) &&
                 PyUnicode_Check(PyTuple_GET_ITEM(entry, 1))) {
        word = PyUnicode_AsUTF8(PyTuple_GET_ITEM(entry, 0));
        written = PyUnicode_AsUTF8(PyTuple_GET_ITEM(entry, 1));
      } else {
        // word is still null on this path, so the test below ends the loop and the error set here
        // reaches the caller.
        PyErr_SetString(PyExc_TypeError, "a word list entry must be a str or a pair of str");
      }
      // A wrong entry type and a failed UTF-8 conversion both end up here as a null pointer, with
      // the Python error already set.
      good = word != nullptr && written != nullptr;
      if (good) options.words.emplace_back(word, written);
    }
    Py_DECREF(entries);
    return good;
  } catch (...) {
    set_error_from_current_exception();
    return false;
  }
}

// The options that look into tags, placeholders and catalogues, from the
// last four of `values`: false with an exception set.
bool take_looks(PyObject* const* values, Options& options) {
  // The caller passes a pointer already moved to attributes, values + 5 in to_cyrillic and values
  // + 4 in to_latin, so both must keep these four last and in this order.
  const int attributes = flag(values[0], false), marked = flag(values[1], false),
            formats = flag(values[2], false), catalogue = flag(values[3], false);
  // Tested before any assignment, as -1 stored into a bool would read as true. On failure these
  // options are left unchanged.
  if (attributes < 0 || marked < 0 || formats < 0 || catalogue < 0) return false;
  options.attributes = attributes;
  options.marked = marked;
  options.formats = formats;
  options.catalogue = catalogue;
  return true;
}

PyObject* to_cyrillic(PyObject*, PyObject* const* args, Py_ssize_t count, PyObject* keywords) {
  static const char* const names[] = {"text",       "html",   "dictionary", "signature", "words",
                                      "attributes", "marked", "formats",    "catalogue"};
  // parse deduces N from both names and values, so a name added without a slot here does not
  // compile. The indices used below are not checked that way and must follow the order of names.
  PyObject* values[9];
  if (!parse("to_cyrillic", names, args, count, keywords, values)) return nullptr;
  // Kept as int rather than bool so that the -1 of a failed truth test survives until the check.
  const int html = flag(values[1], true), dictionary = flag(values[2], false),
            signature = flag(values[3], false);
  if (html < 0 || dictionary < 0 || signature < 0) return nullptr;
  Options options;
  options.html = html;
  options.dictionary = dictionary;
  options.signature = signature;
  // The words come first, and a failure there skips the rest, so only one error is reported.
  if (!take_words(values[4], options) || !take_looks(values + 5, options)) return nullptr;
  return transliterate_text(values[0], options);
}

// Has no dictionary argument, so from signature on each index is one lower than in to_cyrillic:
// words is values[3] here and values[4] there.
PyObject* to_latin(PyObject*, PyObject* const* args, Py_ssize_t count, PyObject* keywords) {
  static const char* const names[] = {"text",       "html",   "signature", "words",
                                      "attributes", "marked", "formats",   "catalogue"};
  PyObject* values[8];
  if (!parse("to_latin", names, args, count, keywords, values)) return nullptr;
  const int html = flag(values[1], true), signature = flag(values[2], false);
  if (html < 0 || signature < 0) return nullptr;
  Options options;
  options.html = html;
  options.to_latin = true;
  options.signature = signature;
  if (!take_words(values[3], options) || !take_looks(values + 4, options)) return nullptr;
  return transliterate_text(values[0], options);
}

// The first lines are the signature that help() and inspect show.
constexpr const char* kToCyrillicDoc =
    R"(to_cyrillic($module, /, text, html=True, dictionary=False, signature=False, words=None,
            attributes=False, marked=False, formats=False, catalogue=False)
--

Transliterates `text` from Serbian Latin to Serbian Cyrillic, as kirilex
does: with html=True a page, whose markup, scripts, styles, comments and
addresses stay as they are (kirilex); with html=False plain text (kirilex
-text). dictionary=True writes nj, lj and dž as two letters in the words of
the built-in dictionary where Cyrillic has two (-dict). signature=True
appends kirilex's signature comment. words takes words of your own first
(-words): the name of a word list file, or a list of entries, a str for a
word that stays as it is and a pair (word, Cyrillic) for one written so.
attributes=True converts a page's visible attributes too (-attrs),
marked=True keeps elements marked translate="no" or with a foreign lang
(-marked), formats=True keeps placeholders such as %s and {name}
(-formats), and catalogue=True converts a gettext catalogue's translations
only (-po).

>>> to_cyrillic('Ljubav je "sve"')
'Љубав је „све“')";

// The interpreter cuts the signature off at the line of two hyphens and the blank line after it,
// so both must stay. The names and defaults repeat those in to_latin and have to change with them.
constexpr const char* kToLatinDoc =
    R"(to_latin($module, /, text, html=True, signature=False, words=None,
         attributes=False, marked=False, formats=False, catalogue=False)
--

Transliterates `text` from Serbian Cyrillic to Serbian Latin, as
kirilex -latin does, in the same places as to_cyrillic, with the same
options; words works the other way (the Cyrillic of each pair is written
as its word).

>>> to_latin('ЉУБАВ и Љубав', html=False)
'LJUBAV i Ljubav')";

// The flags tell the interpreter the real parameter list, which the cast to PyCFunction hides; the
// two must agree. The table is static because the function objects keep pointing into it, and the
// null entry ends it.
PyMethodDef functions[] = {
    {"to_cyrillic", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&to_cyrillic)),
     METH_FASTCALL | METH_KEYWORDS, kToCyrillicDoc},
    {"to_latin", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&to_latin)),
     METH_FASTCALL | METH_KEYWORDS, kToLatinDoc},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

void add_text_functions(py::module_& module) {
  // The failed call has set a Python error, which the exception picks up and carries through
  // pybind11.
  if (PyModule_AddFunctions(module.ptr(), functions) != 0) throw py::error_already_set();
}

}  // namespace serbian_filters::python
