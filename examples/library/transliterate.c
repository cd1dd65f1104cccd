/* SPDX-License-Identifier: MIT
   An example of the C interface: a filter that transliterates standard
   input to standard output in blocks, as `kirilex -nosig` does (with
   "-text", plain text).

     cc transliterate.c $(pkg-config --cflags --libs serbian-filters)
     ./a.out < page.html > page-cyr.html */
#include <serbian_filters.h>

#include <stdio.h>
#include <string.h>

static ptrdiff_t read_file(void* context, char* buffer, size_t size) {
  FILE* file = context;
  const size_t got = fread(buffer, 1, size, file);
  return got == 0 && ferror(file) ? -1 : (ptrdiff_t)got;
}

static int write_file(void* context, const char* data, size_t size) {
  return fwrite(data, 1, size, (FILE*)context) == size ? 0 : -1;
}

int main(int argc, char** argv) {
  sf_options options = sf_default_options();
  int i, status;
  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "-text") == 0) {
      options.html = 0;
    } else {
      fprintf(stderr, "usage: %s [-text] < input > output\n", argv[0]);
      return 2;
    }
  }

  status = sf_transliterate_stream(read_file, stdin, write_file, stdout, &options);
  if (status == SF_OK && fflush(stdout) != 0) status = SF_WRITE_FAILED;
  if (status != SF_OK) {
    fprintf(stderr, "%s: %s\n", argv[0], sf_status_message(status));
    return 1;
  }
  return 0;
}
