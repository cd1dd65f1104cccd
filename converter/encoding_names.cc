// SPDX-License-Identifier: MIT
// The other names of the code page tables (see encoding_names.h). The
// spellings are those that the character-set registry and the usual
// programs give each encoding, written the way pages declare them.
#include "converter/encoding_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace recodex {

// clang-format off
constinit const std::array<TableNames, 24> kTableNames = {{
    {"-cp850", "ibm850 ibm-850 cp-850 850 cspc850multilingual"},
    {"-cp852", "ibm852 ibm-852 cp-852 852 cspcp852"},
    {"-cp855", "ibm855 ibm-855 cp-855 855 csibm855"},
    {"-cp866", "ibm866 ibm-866 cp-866 866 csibm866"},
    {"-cp1250", "windows-1250 cp-1250 x-cp1250 ms-ee"},
    {"-cp1251", "windows-1251 cp-1251 x-cp1251 ms-cyrl"},
    {"-cp1252", "windows-1252 cp-1252 x-cp1252 ms-ansi"},
    {"-iso8859-1", "iso-8859-1 iso_8859-1 iso8859_1 latin-1 l1 ibm819 cp819 csisolatin1 iso-ir-100"},
    {"-iso8859-2", "iso-8859-2 iso_8859-2 iso8859_2 latin-2 l2 csisolatin2 iso-ir-101"},
    {"-iso8859-3", "iso-8859-3 iso_8859-3 iso8859_3 latin-3 l3 csisolatin3 iso-ir-109"},
    {"-iso8859-4", "iso-8859-4 iso_8859-4 iso8859_4 latin4 latin-4 l4 csisolatin4 iso-ir-110"},
    {"-iso8859-5", "iso-8859-5 iso_8859-5 iso8859_5 cyrillic csisolatincyrillic iso-ir-144"},
    {"-iso8859-6", "iso-8859-6 iso_8859-6 iso8859_6 arabic ecma-114 asmo-708 csisolatinarabic iso-ir-127"},
    {"-iso8859-7", "iso-8859-7 iso_8859-7 iso8859_7 greek greek8 elot_928 ecma-118 csisolatingreek iso-ir-126"},
    {"-iso8859-8", "iso-8859-8 iso_8859-8 iso8859_8 hebrew csisolatinhebrew iso-ir-138"},
    {"-iso8859-9", "iso-8859-9 iso_8859-9 iso8859_9 latin5 latin-5 l5 csisolatin5 iso-ir-148"},
    {"-iso8859-10", "iso-8859-10 iso_8859-10 iso8859_10 latin6 latin-6 l6 csisolatin6 iso-ir-157"},
    {"-iso8859-11", "iso-8859-11 iso_8859-11 iso8859_11"},
    {"-iso8859-13", "iso-8859-13 iso_8859-13 iso8859_13 latin7 latin-7 l7"},
    {"-iso8859-14", "iso-8859-14 iso_8859-14 iso8859_14 latin8 latin-8 l8 iso-celtic iso-ir-199"},
    {"-iso8859-15", "iso-8859-15 iso_8859-15 iso8859_15 latin-9 l9"},
    {"-iso8859-16", "iso-8859-16 iso_8859-16 iso8859_16 latin10 latin-10 l10 iso-ir-226"},
    {"-koi8-r", "koi8r cskoi8r"},
    {"-utf8", "utf-8"},
}};
// clang-format on

namespace {

std::string lower(std::string_view name) {
  std::string key(name);
  // The cast to unsigned char is needed where char is signed: a byte above 0x7F would be negative
  // there, and std::tolower is undefined for negative values other than EOF.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// A name as the lenient lookup compares it: lower case, without '-', '_'
// and blanks, and with "windows" and "ibm" at its start made "cp".
std::string comparable(std::string_view name) {
  std::string key;
  for (const char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // The separators are already gone here, so "windows-1250" arrives as "windows1250" and becomes
  // "cp1250", and "IBM 852" becomes "cp852". At most one prefix applies, since a key that now
  // starts with "cp" starts with neither. "x-cp1250" only becomes "xcp1250", which is why it has a
  // spelling of its own.
  for (const std::string_view prefix : {"windows", "ibm"})
    if (key.starts_with(prefix)) key.replace(0, prefix.size(), "cp");
  return key;
}

// Calls `visit(option, name)` for every name of every table: the options of
// kEncodings without their dash, then each table's spellings.
template <class Visit>
bool any_name(Visit&& visit) {
  // The options come first, so a name that is both an option and a spelling is reported as the
  // option. The walk ends at the first visit that returns true.
  for (const Encoding& encoding : kEncodings)
    if (visit(encoding.option, std::string_view(encoding.option + 1))) return true;
  for (const TableNames& names : kTableNames) {
    std::string_view rest = names.spellings;
    while (!rest.empty()) {
      // The last name has no blank after it: find gives npos, and the minimum turns that into the
      // rest's length.
      const size_t end = std::min(rest.find(' '), rest.size());
      if (visit(names.option, rest.substr(0, end))) return true;
      // Skips the name and its blank. The bound keeps the last step inside the view, as
      // remove_prefix beyond the size is undefined: for "koi8r cskoi8r" it removes 6 characters,
      // then 7 rather than 8.
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
  }
  return false;
}

// Levenshtein distance with a single row: after round i, row[j] is the number of insertions,
// deletions and substitutions between the first i characters of `a` and the first j of `b`. Two
// swapped neighbours count as two edits.
size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, because the next column needs the previous round's value
      // as its diagonal.
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// The comparison is exact, dash and case included. An unknown option gives the last entry and no
// error, so callers pass options that come from the tables.
const Encoding& encoding_of_option(std::string_view option) {
  for (const Encoding& encoding : kEncodings)
    if (option == encoding.option) return encoding;
  return kEncodings.back();  // every option of kTableNames is one of kEncodings
}

const Encoding* option_named(std::string_view name) {
  if (!name.starts_with('-')) return nullptr;
  // Only the case is evened out; separators still count. "-Windows-1250" matches a spelling, while
  // "-windows1250" is left to closest_option.
  const std::string key = lower(name.substr(1));
  const char* found = nullptr;
  any_name([&](const char* option, std::string_view spelling) {
    if (spelling != key) return false;
    found = option;
    return true;
  });
  return found == nullptr ? nullptr : &encoding_of_option(found);
}

const Encoding* encoding_of_charset(std::string_view name) {
  const std::string key = comparable(name);
  // An empty charset, or one made of separators alone, names nothing.
  if (key.empty()) return nullptr;
  const char* found = nullptr;
  any_name([&](const char* option, std::string_view spelling) {
    if (comparable(spelling) != key) return false;
    found = option;
    return true;
  });
  if (found == nullptr) return nullptr;
  // The table's first option: "latin2" is -iso8859-2.
  const Encoding& named = encoding_of_option(found);
  // Several options may share a table, and the earliest stands for them all. raw_bytes must agree
  // too, since it changes how the converter treats the bytes. The search meets `named` itself at
  // the latest.
  for (const Encoding& encoding : kEncodings)
    if (encoding.table == named.table && encoding.raw_bytes == named.raw_bytes) return &encoding;
  return &named;
}

const char* closest_option(std::string_view option) {
  if (!option.starts_with('-') || option.size() < 3) return nullptr;
  const std::string_view name = option.substr(1);
  // The lenient lookup goes first, as it catches names that differ only in separators or prefix,
  // however many edits that makes: "windows1250" is compared as "cp1250".
  if (const Encoding* encoding = encoding_of_charset(name); encoding != nullptr) {
    for (const TableNames& names : kTableNames)
      if (encoding_of_option(names.option).table == encoding->table) return names.option;
  }
  // Else the name nearest in spelling, one or two edits away.
  const std::string key = lower(name);
  const char* best = nullptr;
  // An exclusive limit that shrinks with short names, so that they don't match almost anything:
  // four or five characters allow one edit, six or more allow two. "-koi8x" has a limit of 2 and
  // is one edit from "koi8r".
  size_t best_distance = std::min<size_t>(3, key.size() / 2);
  any_name([&](const char* table_option, std::string_view spelling) {
    const size_t distance = edit_distance(key, spelling);
    // Strictly less, so the first of equally near names is kept.
    if (distance < best_distance) {
      best_distance = distance;
      best = table_option;
    }
    // Never ends the walk early, because a later name may be nearer.
    return false;
  });
  return best;
}

}  // namespace recodex
