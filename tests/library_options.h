// SPDX-License-Identifier: MIT
// The library's options by letters, for the tables of the library's tests:
// t plain text, l to Latin, d the dictionary, s the signature.
#pragma once

#include <serbian_filters.hpp>

#include <string_view>

namespace testing_support {

inline serbian_filters::Options options(std::string_view letters) {
  serbian_filters::Options options;
  options.html = letters.find('t') == std::string_view::npos;
  options.to_latin = letters.find('l') != std::string_view::npos;
  options.dictionary = letters.find('d') != std::string_view::npos;
  options.signature = letters.find('s') != std::string_view::npos;
  return options;
}

}  // namespace testing_support
