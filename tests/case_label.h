// SPDX-License-Identifier: MIT
// Readable names for the cases of parameterised tests. GoogleTest prints a
// case through the PrintTo found next to its struct, in failure messages and
// in the test list from which CTest names each case; each case struct's
// PrintTo writes a label made here instead of a dump of the struct's bytes.
#pragma once

#include <cstdio>
#include <ostream>
#include <string_view>

namespace testing_support {

// The length of the UTF-8 character at the start of `text`, or 0 when it
// does not begin with a whole character of two to four bytes.
inline size_t utf8_length(std::string_view text) {
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  return length;
}

// `text` on one line, about `limit` bytes of it at most: printable ASCII
// and whole UTF-8 characters as they are, line feeds and tabs as \n and \t,
// every other byte as \xNN.
inline void print_label(std::string_view text, std::ostream* os, size_t limit = 80) {
  size_t i = 0;
  while (i < text.size() && i < limit) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      if (size_t length = utf8_length(text.substr(i))) {
        *os << text.substr(i, length);
        i += length;
        continue;
      }
    }
    if (byte == '\n') {
      *os << "\\n";
    } else if (byte == '\t') {
      *os << "\\t";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      *os << escape;
    } else {
      *os << text[i];
    }
    ++i;
  }
  if (i < text.size()) *os << "...";
}

}  // namespace testing_support
