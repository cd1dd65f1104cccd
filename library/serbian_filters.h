/* SPDX-License-Identifier: MIT
   serbian-filters: the C interface of the library, for C and for the
   foreign-function interfaces of other languages. Plain C99; from C++ the
   same header declares the functions with C linkage.

     sf_recode        a page from one of the 8-bit encodings (or UTF-8) to
                      UTF-8, as recodex does
     sf_transliterate a UTF-8 page or text from Serbian Latin to Cyrillic (or
                      from Cyrillic to Latin), as kirilex does

   Every call returns a status (enum sf_status); no call exits, writes to a
   standard stream or lets a C++ exception out. A buffer that the library
   hands out is the caller's, to be freed with sf_free. A null pointer where
   a pointer is needed is SF_INVALID_ARGUMENT; an input of length 0 may be
   a null pointer.

   Threads: the library has no mutable global state. The one-shot and the
   streaming calls may run on any number of threads at once; a handle
   (sf_recoder, sf_transliterator) is used by one thread at a time. */
#ifndef SERBIAN_FILTERS_H
#define SERBIAN_FILTERS_H

#include <stddef.h>

#ifdef __cplusplus
#define SF_NOEXCEPT noexcept
extern "C" {
#else
#define SF_NOEXCEPT
#endif

enum sf_status {
  SF_OK = 0,
  SF_UNKNOWN_ENCODING = 1, /* no encoding of that name */
  SF_READ_FAILED = 2,      /* the read callback failed */
  SF_WRITE_FAILED = 3,     /* the write callback failed */
  SF_OUT_OF_MEMORY = 4,    /* memory ran out (or a match grew past what can be held) */
  SF_INTERNAL = 5,         /* a fault of the library itself; never expected */
  SF_INVALID_ARGUMENT = 6  /* a null pointer where one is needed */
};

/* A short English text for a status ("unknown encoding", ...); a text for
   values that are no status too. Never null; not to be freed. */
const char* sf_status_message(int status) SF_NOEXCEPT;

/* The library's version, "1.0.0". */
const char* sf_version(void) SF_NOEXCEPT;

/* Frees a buffer that sf_recode, sf_transliterate or a handle's run gave
   out. A null pointer is no error. */
void sf_free(void* buffer) SF_NOEXCEPT;

/* Streaming: the library calls `read` for its input and `write` with its
   output, in blocks, until the input ends. Its memory stays flat however
   long the input.

   sf_read_fn fills `buffer` with up to `size` bytes (size > 0) and returns
   how many, 0 only at the end of the input, a negative number on a
   failure. What was converted before a failed read is written out; then
   the call returns SF_READ_FAILED.

   sf_write_fn takes all `size` bytes and returns 0, or anything else on a
   failure: the run stops at once (nothing more is read) and the call
   returns SF_WRITE_FAILED.

   `context` is the pointer given with the callback, passed on as it is. */
typedef ptrdiff_t (*sf_read_fn)(void* context, char* buffer, size_t size);
typedef int (*sf_write_fn)(void* context, const char* data, size_t size);

/* ------------------------------------------------------------------------
   recode

   Encoding names are those of recodex's options without the dash ("cp1250",
   "latin2", "iso8859-2", "koi8-r", "utf8", ...), compared without regard to
   case, '-' and '_'; the usual aliases are taken too ("windows-1250",
   "ISO-8859-2", "IBM852", "UTF-8"). The name "auto" finds the encoding from
   the first 64 KiB of the input, as recodex -auto does. */

/* 1 when `name` is an encoding name, else 0 (also for a null pointer). */
int sf_is_encoding(const char* name) SF_NOEXCEPT;

/* The encoding names, by index from 0: null past the last one. Static
   strings, not to be freed. */
const char* sf_encoding(size_t index) SF_NOEXCEPT;

/* The encoding that "auto" takes for the page of `length` bytes at `input`
   (its first 64 KiB decide): *encoding is one of the names of sf_encoding,
   a static string. */
int sf_detect_encoding(const char* input, size_t length, const char** encoding) SF_NOEXCEPT;

/* Recodes `length` bytes at `input` from `encoding` to UTF-8. On success
   *output is a new buffer (to be freed with sf_free) of *output_length
   bytes and a NUL after them (the output itself may hold NUL bytes); on a
   failure *output is null and *output_length 0. */
int sf_recode(const char* input, size_t length, const char* encoding, char** output,
              size_t* output_length) SF_NOEXCEPT;

int sf_recode_stream(sf_read_fn read, void* read_context, sf_write_fn write, void* write_context,
                     const char* encoding) SF_NOEXCEPT;

/* A converter from one encoding, to be used again and again (it keeps its
   buffers from run to run). Null on a failure, with the status in *status
   when `status` is not null. */
typedef struct sf_recoder sf_recoder;

sf_recoder* sf_recoder_new(const char* encoding, int* status) SF_NOEXCEPT;
int sf_recoder_run(sf_recoder* recoder, const char* input, size_t length, char** output,
                   size_t* output_length) SF_NOEXCEPT;
int sf_recoder_run_stream(sf_recoder* recoder, sf_read_fn read, void* read_context,
                          sf_write_fn write, void* write_context) SF_NOEXCEPT;
/* A null pointer is no error. */
void sf_recoder_free(sf_recoder* recoder) SF_NOEXCEPT;

/* ------------------------------------------------------------------------
   transliterate */

/* Each field is on when it is not 0. */
typedef struct sf_options {
  int html;       /* a page (0: plain text, as kirilex -text) */
  int to_latin;   /* Cyrillic to Latin (kirilex -latin) */
  int dictionary; /* nj, lj, dž apart in the dictionary's words (-dict); to
                     Cyrillic only, ignored with to_latin */
  int signature;  /* append the signature comment, as kirilex does without -nosig */
} sf_options;

/* html on, the others off: kirilex -nosig. */
sf_options sf_default_options(void) SF_NOEXCEPT;

/* Transliterates `length` bytes at `input`; the output as with sf_recode. */
int sf_transliterate(const char* input, size_t length, const sf_options* options, char** output,
                     size_t* output_length) SF_NOEXCEPT;

int sf_transliterate_stream(sf_read_fn read, void* read_context, sf_write_fn write,
                            void* write_context, const sf_options* options) SF_NOEXCEPT;

/* A transliterator with fixed options (copied), to be used again and
   again. Null on a failure, with the status in *status when `status` is
   not null. */
typedef struct sf_transliterator sf_transliterator;

sf_transliterator* sf_transliterator_new(const sf_options* options, int* status) SF_NOEXCEPT;
int sf_transliterator_run(sf_transliterator* transliterator, const char* input, size_t length,
                          char** output, size_t* output_length) SF_NOEXCEPT;
int sf_transliterator_run_stream(sf_transliterator* transliterator, sf_read_fn read,
                                 void* read_context, sf_write_fn write,
                                 void* write_context) SF_NOEXCEPT;
/* A null pointer is no error. */
void sf_transliterator_free(sf_transliterator* transliterator) SF_NOEXCEPT;

#ifdef __cplusplus
}
#endif
#undef SF_NOEXCEPT

#endif
