// SPDX-License-Identifier: MIT
// serbian-filters: the conversions of recodex and kirilex as a library.
//
//   recode        a page from one of the 8-bit encodings (or UTF-8) to UTF-8,
//                 numeric character references decoded, a charset meta tag
//                 replaced by a UTF-8 one
//   transliterate a UTF-8 page or text from Serbian Latin to Cyrillic (or,
//                 with `to_latin`, from Cyrillic to Latin)
//
// Each comes as a one-shot call on memory and as a streaming call from a
// Reader to a Writer, in blocks, in linear time and memory that stays flat
// however long the input. The output is byte for byte what the programs
// write (without the signature comment unless it is asked for).
//
// Errors are thrown as serbian_filters::Error, with a code; an exception that
// a caller's Reader or Writer throws passes through unchanged. No call
// exits or writes to a standard stream.
//
// Threads: the library has no mutable global state. Any number of threads
// may convert at the same time; a Recoder or a Transliterator object is used
// by one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace serbian_filters {

// The library's version, "1.0.0".
const char* version() noexcept;

enum class ErrorCode {
  unknown_encoding = 1,  // recode: no encoding of that name
  read_failed,           // the input could not be read
  write_failed,          // the output could not be written
  out_of_memory,         // memory ran out (or a match grew past what can be held)
  internal,              // a fault of the library itself; never expected
  moved_from,            // a Recoder or Transliterator called after it was moved from
  bad_word_list,         // transliterate: a word list that cannot be read, or a malformed
                         // entry (the message names the list and the line)
};

class Error : public std::runtime_error {
 public:
  Error(ErrorCode code, const std::string& message);
  ErrorCode code() const noexcept { return code_; }

 private:
  ErrorCode code_;
};

// Where a streaming call reads: read() fills `buffer` with up to `size`
// bytes (size > 0) and returns how many, 0 only at the end of the input. It
// reports a failure by throwing.
class Reader {
 public:
  virtual ~Reader() = default;
  virtual size_t read(char* buffer, size_t size) = 0;
};

// Where a streaming call writes: write() takes all `size` bytes or throws.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual void write(const char* data, size_t size) = 0;
};

// ----------------------------------------------------------------------------
// recode

// The encoding names that recode takes: those of recodex's options without
// the dash ("cp1250", "latin2", "iso8859-2", "koi8-r", "utf8", ...). Names
// are compared without regard to case, '-' and '_', and the usual
// aliases are taken too ("windows-1250", "ISO-8859-2", "IBM852", "UTF-8",
// "x-cp1250", "koi8r").
//
// The name "auto" (in any case) lets recode find the encoding by itself, as
// recodex -auto does: from the first 64 KiB of the input (all of it when it
// is shorter), then the whole input is converted as that encoding's name
// would convert it. "auto" is not among encodings(), but is_encoding takes it.
std::vector<std::string> encodings();
bool is_encoding(std::string_view name) noexcept;

// What "auto" took, and why.
enum class Basis {
  named,           // not "auto": the encoding was named
  utf8,            // valid UTF-8 with bytes above 0x7F
  ascii,           // ASCII only and no charset of a table declared: UTF-8
  ascii_declared,  // ASCII only: the declared charset
  declared,        // the declared charset, which the text agrees with
  contradicted,    // the text contradicts the declared charset: found from the text
  detected,        // no charset declared: found from the text
  too_few,         // too few bytes above 0x7F to tell: code page 1250 for
                   // Latin-looking bytes, 1251 for Cyrillic-looking ones
};

struct Detection {
  std::string encoding;  // the name taken, one of encodings() ("cp1250", "utf8")
  Basis basis = Basis::named;
  std::string declared;  // the charset the page declares, as written; may be empty
  // Why, in a few English words: "declared \"iso-8859-2\" and confirmed by
  // the text", "detected from the text", ... ("named" for a named encoding)
  std::string reason = "named";
};

// What "auto" takes for a page that begins with `start` (64 KiB of it are
// enough); `whole` says that `start` is all of the page, so that a
// character cut at its end is no fault.
Detection detect_encoding(std::string_view start, bool whole = true);

// Whether `start` is valid UTF-8 with a multi-byte sequence in it (a
// sequence cut at its end counts, unless `whole`): a page that one of the
// 8-bit encodings would turn into double-encoded text.
bool looks_like_utf8(std::string_view start, bool whole = true) noexcept;

// A converter from one encoding, to be used again and again (it keeps its
// buffers from call to call). Throws Error(unknown_encoding). One that was
// moved from may be assigned to or destroyed; a call throws
// Error(moved_from).
class Recoder {
 public:
  explicit Recoder(std::string_view encoding);
  ~Recoder();
  Recoder(Recoder&&) noexcept;
  Recoder& operator=(Recoder&&) noexcept;

  std::string operator()(std::string_view input);
  void operator()(Reader& input, Writer& output);

  // The encoding of the last run: with "auto" what it took and why, else
  // the named one (empty before the first run of "auto").
  const Detection& detected() const noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

std::string recode(std::string_view input, std::string_view encoding);
void recode(Reader& input, Writer& output, std::string_view encoding);

// ----------------------------------------------------------------------------
// transliterate

struct Options {
  bool html = true;         // a page (false: plain text, as kirilex -text)
  bool to_latin = false;    // Cyrillic to Latin (kirilex -latin)
  bool dictionary = false;  // nj, lj, dž apart in the dictionary's words (-dict);
                            // to Cyrillic only, ignored with to_latin
  bool signature = false;   // append the signature comment, as kirilex does
                            // without -nosig
  // Words of the user's own, as kirilex -words takes them (a file's
  // entries: word_list_file below): pairs of a word (with $ at its end for
  // the whole word only) and its Cyrillic, "" for a word that stays as it
  // is. Taken before the dictionary and the rules; with to_latin, the other
  // way. A malformed entry is Error(bad_word_list) when the transliterator
  // is made.
  std::vector<std::pair<std::string, std::string>> words = {};
};

// The entries of a word list file, as kirilex -words reads it, for
// Options::words. Throws Error(bad_word_list), naming the file and the line,
// where it cannot be read or an entry is malformed.
std::vector<std::pair<std::string, std::string>> word_list_file(const std::string& path);

// A transliterator with fixed options, to be used again and again. One
// that was moved from may be assigned to or destroyed; a call throws
// Error(moved_from).
class Transliterator {
 public:
  explicit Transliterator(const Options& options = {});
  ~Transliterator();
  Transliterator(Transliterator&&) noexcept;
  Transliterator& operator=(Transliterator&&) noexcept;

  std::string operator()(std::string_view input);
  void operator()(Reader& input, Writer& output);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

std::string transliterate(std::string_view input, const Options& options = {});
void transliterate(Reader& input, Writer& output, const Options& options = {});

}  // namespace serbian_filters
