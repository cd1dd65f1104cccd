// SPDX-License-Identifier: MIT
// The other names of each code page table: the spellings that users type
// and that pages declare ("windows-1250", "ISO-8859-2", "IBM852", "koi8r"),
// and the lookups of a name among the options, the spellings and, more
// leniently, among names written without '-', '_' and blanks.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "converter/code_pages.h"

namespace recodex {

struct TableNames {
  const char* option;     // the table's first option, "-cp1250"
  const char* spellings;  // its other names, blank-separated, lower case
};

// One entry per table, in the order of kEncodings.
extern const std::array<TableNames, 24> kTableNames;

// The first option of kEncodings that `name` is, or one of the tables'
// spellings with a dash before it, compared without regard to case ("-CP1250",
// "-windows-1250", "-Latin5"); null when it is none.
const Encoding* option_named(std::string_view name);

// The encoding that a charset name stands for, as a page declares it or a
// caller of the library names it: case, '-', '_' and blanks do not count,
// "windows" and "ibm" may stand for "cp", and the spellings are taken too.
// The result is the first option of the table ("latin2" gives -iso8859-2);
// null when it is none.
const Encoding* encoding_of_charset(std::string_view name);

// The option of the table that an unknown option probably means ("-cp1250"
// for "-windows1250"), or null.
const char* closest_option(std::string_view option);

// The encoding whose option is `option` ("-cp1250").
const Encoding& encoding_of_option(std::string_view option);

}  // namespace recodex
