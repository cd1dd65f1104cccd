// SPDX-License-Identifier: MIT
// word_list_file: a word list file's entries for Options::words. In a file
// of its own, so that a build without files (the WebAssembly module) links
// none of it.
#include <fstream>
#include <iterator>

#include "library/serbian_filters.hpp"
#include "transliterator/word_list.h"

namespace serbian_filters {

std::vector<std::pair<std::string, std::string>> word_list_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file && !file.eof())
    throw Error(ErrorCode::bad_word_list, "cannot read the word list \"" + path + "\"");
  std::vector<std::pair<std::string, std::string>> pairs;
  try {
    for (kirilex::WordEntry& entry : kirilex::parse_word_list(text, path))
      pairs.emplace_back(entry.word + (entry.whole ? "$" : ""), std::move(entry.written));
  } catch (const kirilex::WordListError& error) {
    throw Error(ErrorCode::bad_word_list, error.what());
  }
  return pairs;
}

}  // namespace serbian_filters
