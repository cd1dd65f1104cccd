// SPDX-License-Identifier: MIT
// Writes the fuzz targets' seed corpora and dictionaries, drawn from the
// programs' rule sets (tests/rule_inputs.h), so that a new rule has seeds
// and words with no edit here:
//
//   fuzz_seeds DIR [COUNT]
//
// makes DIR/recodex/ and DIR/kirilex/ with COUNT seeds for each rule set
// (default 200; kirilex has two, its forward one and that of -latin), and
// DIR/recodex.dict and DIR/kirilex.dict. A seed is the header of
// fuzz_input.h (a random mode and block size, a long stretch in one seed of
// eight) and a random input; the dictionary holds the short whole matches of
// every rule. The same arguments always give the same files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <set>
#include <string>

#include "converter/rules.h"
#include "tests/rule_inputs.h"
#include "transliterator/dictionary_rule_set.h"
#include "transliterator/latin_rule_set.h"
#include "transliterator/rule_set.h"

namespace {

// `text` as a libFuzzer dictionary entry.
std::string dict_entry(const std::string& text) {
  std::string entry = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      entry += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      entry += hex;
    }
  }
  return entry + "\"";
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// One rule set of a program, and the bits of the mode byte that choose it
// (`mode_mask` the bits that do, `mode` their value).
struct ModeRules {
  const lex::RuleSet& rules;
  uint8_t mode_mask = 0;
  uint8_t mode = 0;
};

// `count` seeds of one rule set, in `dir`.
void write_seeds(const std::filesystem::path& dir, const ModeRules& set,
                 const lex::testing::RulePieces& pieces, int count, int set_number,
                 std::mt19937& rng) {
  for (int i = 0; i < count; ++i) {
    std::string bytes(4, '\0');
    const uint8_t mode = static_cast<uint8_t>(rng() % 256);  // program mode
    bytes[0] = static_cast<char>((mode & ~set.mode_mask) | set.mode);
    bytes[1] = static_cast<char>(rng() % 256);  // read block size
    if (i % 8 == 7) {                           // a stretch past the first buffer
      bytes[2] = static_cast<char>(0xF0 + rng() % 16);
      bytes[3] = static_cast<char>(rng() % 256);
    }
    bytes += lex::testing::random_input(rng, pieces, 1 + rng() % 24);
    const std::string file = set_number == 0 ? "seed-" : "seed-" + std::to_string(set_number) + "-";
    write_file(dir / (file + std::to_string(i)), bytes);
  }
}

void write_program(const std::filesystem::path& dir, const char* name,
                   std::initializer_list<ModeRules> rule_sets, int count, uint32_t seed) {
  std::mt19937 rng(seed);
  const std::filesystem::path seeds = dir / name;
  std::filesystem::create_directories(seeds);
  std::set<std::string> words;
  int set_number = 0;
  for (const ModeRules& set : rule_sets) {
    const lex::testing::RulePieces pieces(set.rules, rng);
    write_seeds(seeds, set, pieces, count, set_number++, rng);
    for (const lex::testing::RulePiece& piece : pieces.matches)
      if (piece.text.size() >= 2 && piece.text.size() <= 32) words.insert(piece.text);
  }
  std::string dict = std::string("# Whole matches of the ") + name + " rules, by fuzz_seeds.\n";
  for (const std::string& word : words) dict += dict_entry(word) + "\n";
  write_file(dir / (std::string(name) + ".dict"), dict);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR [COUNT]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const int count = argc == 3 ? std::atoi(argv[2]) : 200;
  write_program(dir, "recodex", {{recodex::kRuleSet}}, count, 1);
  // Mode bit 1 chooses -latin, else bit 2 -dict (kirilex_fuzz.cc).
  write_program(dir, "kirilex",
                {{kirilex::kRuleSet, 6, 0},
                 {kirilex::latin::kRuleSet, 2, 2},
                 {kirilex::dict::kRuleSet, 6, 4}},
                count, 2);
  return 0;
}
