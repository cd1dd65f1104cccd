// SPDX-License-Identifier: MIT
// Tests of the encoding option list and spot values of the code page tables.
// The complete comparison with the source mappings is tools/gen_code_pages.py
// --check; these tests catch a wrong option order, broken aliases and a table
// wired to the wrong option.
#include "converter/code_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace recodex {
namespace {

const Encoding* Find(std::string_view option) {
  for (const Encoding& encoding : kEncodings) {
    if (option == encoding.option) return &encoding;
  }
  return nullptr;
}

TEST(CodePagesTest, OptionsInComparisonOrder) {
  const std::vector<std::string_view> expected = {
      "-cp850",      "-cp852",      "-cp855",      "-cp866",      "-cp1250",     "-cp1251",
      "-cp1252",     "-iso8859-1",  "-latin1",     "-iso8859-2",  "-latin2",     "-iso8859-3",
      "-latin3",     "-iso8859-4",  "-iso8859-5",  "-iso8859-6",  "-iso8859-7",  "-iso8859-8",
      "-iso8859-9",  "-latin9",     "-iso8859-10", "-iso8859-11", "-iso8859-13", "-iso8859-14",
      "-iso8859-15", "-iso8859-16", "-koi8-r",     "-utf8"};
  std::vector<std::string_view> actual;
  for (const Encoding& encoding : kEncodings) actual.push_back(encoding.option);
  EXPECT_EQ(actual, expected);
}

TEST(CodePagesTest, AliasesShareTheTableOfTheirEncoding) {
  const struct {
    const char* alias;
    const char* main;
  } kAliases[] = {{"-latin1", "-iso8859-1"},
                  {"-latin2", "-iso8859-2"},
                  {"-latin3", "-iso8859-3"},
                  {"-latin9", "-iso8859-15"}};
  for (const auto& [alias, main] : kAliases) {
    ASSERT_NE(Find(alias), nullptr) << alias;
    ASSERT_NE(Find(main), nullptr) << main;
    EXPECT_EQ(Find(alias)->table, Find(main)->table) << alias << " vs " << main;
  }
}

TEST(CodePagesTest, DistinctEncodingsHaveDistinctTables) {
  // Only the four aliases above reuse a table: 28 options, 24 tables.
  std::vector<const CodePageTable*> tables;
  for (const Encoding& encoding : kEncodings) {
    ASSERT_NE(encoding.table, nullptr) << encoding.option;
    bool seen = false;
    for (const CodePageTable* table : tables) seen = seen || table == encoding.table;
    if (!seen) tables.push_back(encoding.table);
  }
  EXPECT_EQ(tables.size(), 24u);
}

// The package descriptions and the changelog count the 8-bit encodings: the
// tables besides UTF-8's, aliases once.
TEST(CodePagesTest, TheTextsOfThePackagesCountTheEncodings) {
  std::vector<const CodePageTable*> tables;
  for (const Encoding& encoding : kEncodings)
    if (!encoding.raw_bytes &&
        std::find(tables.begin(), tables.end(), encoding.table) == tables.end())
      tables.push_back(encoding.table);
  for (const char* name : {"cmake/package_components.cmake", "packaging/changelog.in"}) {
    std::ifstream file(std::string(SOURCE_DIR) + "/" + name);
    ASSERT_TRUE(file) << name;
    // Words split at blanks and line ends: "<number> 8-bit encodings".
    std::vector<std::string> words;
    for (std::string word; file >> word;) words.push_back(word);
    int found = 0;
    for (size_t i = 0; i + 2 < words.size(); ++i) {
      if (words[i + 1] != "8-bit" || words[i + 2].rfind("encodings", 0) != 0) continue;
      ++found;
      EXPECT_EQ(words[i], std::to_string(tables.size())) << name << ": " << words[i];
    }
    EXPECT_GT(found, 0) << name;
  }
}

TEST(CodePagesTest, RawBytesOnlyForUtf8) {
  for (const Encoding& encoding : kEncodings) {
    EXPECT_EQ(encoding.raw_bytes, std::string_view(encoding.option) == "-utf8") << encoding.option;
  }
}

TEST(CodePagesTest, SharedInvariantsOfEveryTable) {
  for (const Encoding& encoding : kEncodings) {
    const CodePageTable& table = *encoding.table;
    for (uint32_t b = 0; b < 0x80; ++b) {
      ASSERT_EQ(table[b], b) << encoding.option << " byte " << b;
    }
    for (uint32_t b = 0x80; b < 0x100; ++b) {
      ASSERT_LE(table[b], 0xFFFFu) << encoding.option << " byte " << b;
    }
  }
}

TEST(CodePagesTest, Iso8859_1AndUtf8AreIdentity) {
  for (const char* option : {"-iso8859-1", "-utf8"}) {
    ASSERT_NE(Find(option), nullptr) << option;
    for (uint32_t b = 0; b < 0x100; ++b) {
      ASSERT_EQ((*Find(option)->table)[b], b) << option << " byte " << b;
    }
  }
}

TEST(CodePagesTest, SpotValues) {
  const struct {
    const char* option;
    uint8_t byte;
    uint32_t code_point;
  } kCases[] = {
      {"-cp850", 0x82, 0x00E9},       // é
      {"-cp852", 0xE6, 0x0160},       // Š
      {"-cp855", 0x80, 0x0452},       // ђ
      {"-cp855", 0x81, 0x0402},       // Ђ
      {"-cp866", 0x80, 0x0410},       // А
      {"-cp866", 0xF0, 0x0401},       // Ё
      {"-cp1250", 0x8A, 0x0160},      // Š
      {"-cp1250", 0x9A, 0x0161},      // š
      {"-cp1250", 0x81, 0},           // undefined
      {"-cp1250", 0x98, 0},           // undefined
      {"-cp1251", 0xC0, 0x0410},      // А
      {"-cp1251", 0xE9, 0x0439},      // й
      {"-cp1251", 0x98, 0},           // undefined
      {"-cp1252", 0x80, 0x20AC},      // €
      {"-cp1252", 0x9D, 0},           // undefined
      {"-latin1", 0xE9, 0x00E9},      // é
      {"-latin2", 0xA9, 0x0160},      // Š
      {"-iso8859-3", 0xA6, 0x0124},   // Ĥ
      {"-iso8859-3", 0xA5, 0},        // undefined
      {"-iso8859-5", 0xA2, 0x0402},   // Ђ
      {"-iso8859-5", 0x85, 0x0085},   // C1 control
      {"-iso8859-6", 0xC7, 0x0627},   // alef
      {"-iso8859-6", 0xA1, 0},        // undefined
      {"-iso8859-7", 0xC1, 0x0391},   // Alpha
      {"-iso8859-7", 0xA4, 0},        // euro sign of the 2003 edition only
      {"-iso8859-7", 0xAA, 0},        // ypogegrammeni of the 2003 edition only
      {"-iso8859-8", 0xDF, 0x2017},   // double low line
      {"-iso8859-8", 0xFD, 0x200E},   // left-to-right mark
      {"-iso8859-8", 0xDE, 0},        // undefined
      {"-iso8859-11", 0xA1, 0x0E01},  // ko kai
      {"-iso8859-11", 0xDB, 0},       // undefined
      {"-iso8859-15", 0xA4, 0x20AC},  // €
      {"-latin9", 0xA4, 0x20AC},      // €
      {"-iso8859-16", 0xAA, 0x0218},  // Ș
      {"-koi8-r", 0xC1, 0x0430},      // а
      {"-koi8-r", 0xE1, 0x0410},      // А
      {"-utf8", 0xC5, 0x00C5},        // raw byte value
  };
  for (const auto& c : kCases) {
    const Encoding* encoding = Find(c.option);
    ASSERT_NE(encoding, nullptr) << c.option;
    EXPECT_EQ((*encoding->table)[c.byte], c.code_point)
        << c.option << " byte 0x" << std::hex << int{c.byte};
  }
}

}  // namespace
}  // namespace recodex
