// SPDX-License-Identifier: MIT
// recodex -auto's decision (see detect.h).
//
// The statistics count each pair of neighbouring bytes of which one at
// least is above 0x7F (a byte below 0x80 stands by its letter class, the
// same in every table). Each candidate table turns a pair into a pair of
// letter classes, which each language prices; a table costs what its
// cheapest language makes of all the pairs, plus a fixed price for each
// byte that it leaves undefined or reads as a control character. Tables
// that read every byte of the sample alike cost the same, and the first of
// them in the order of candidates() is taken (the declared one before all).
#include "converter/detect.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <vector>

#include "converter/encoding_names.h"
#include "converter/letter_model.h"

namespace recodex {
namespace {

// A byte's key in the pair counts: a byte below 0x80 its letter class, a
// higher one 128 keys of its own from kHighKey on.
constexpr int kHighKey = kLetterClasses;
constexpr int kKeys = kHighKey + 128;
// What an undefined byte or a control character costs, in eighths of a
// bit: more than any pair of letters.
constexpr uint64_t kBadByte = 320;
// How much better a reading must be to overrule, with fewer than kHandful
// bytes above 0x7F, the declared charset or the default: eight bits, a
// reading 256 times as likely.
constexpr uint64_t kClearly = 64;

constexpr int key_of(uint8_t byte) {
  return byte < 0x80 ? kAsciiClass[byte] : kHighKey + byte - 0x80;
}

bool bad(uint32_t code_point) {
  return code_point == 0 || (code_point >= 0x80 && code_point < 0xA0);
}

int class_of_code_point(uint32_t code_point) {
  const auto* end = kCodePointClasses.data() + kCodePointClasses.size();
  const auto* found = std::lower_bound(
      kCodePointClasses.data(), end, code_point,
      [](const CodePointClass& entry, uint32_t value) { return entry.code_point < value; });
  return found != end && found->code_point == code_point ? found->letter_class : kSymbol;
}

// A candidate: a table (the first option that names it) and the letter
// class of each of its keys.
struct Candidate {
  const Encoding* encoding;
  std::array<uint8_t, kKeys> classes;
};

// The tables in the order in which equal costs are decided: code pages 1250
// and 1251 first, as the commonest encodings of the pages in question, then
// that of kEncodings. UTF-8 is decided apart.
const std::vector<Candidate>& candidates() {
  static const std::vector<Candidate> all = [] {
    std::vector<const Encoding*> order{&encoding_of_option("-cp1250"),
                                       &encoding_of_option("-cp1251")};
    for (const Encoding& encoding : kEncodings) {
      if (encoding.raw_bytes) continue;
      if (std::none_of(order.begin(), order.end(),
                       [&](const Encoding* e) { return e->table == encoding.table; }))
        order.push_back(&encoding);
    }
    std::vector<Candidate> list;
    for (const Encoding* encoding : order) {
      Candidate candidate{encoding, {}};
      for (int key = 0; key < kKeys; ++key) {
        if (key < kHighKey) {
          candidate.classes[key] = static_cast<uint8_t>(key);
        } else {
          const uint32_t code_point = (*encoding->table)[key - kHighKey + 0x80];
          candidate.classes[key] =
              static_cast<uint8_t>(bad(code_point) ? kSymbol : class_of_code_point(code_point));
        }
      }
      list.push_back(candidate);
    }
    return list;
  }();
  return all;
}

// The pairs of the sample that hold a byte above 0x7F, and how often each
// high byte comes.
struct Counts {
  struct Pair {
    uint16_t first, second;
    uint32_t count;
  };
  std::vector<Pair> pairs;
  std::array<uint32_t, 128> high{};
  size_t high_total = 0;
};

Counts count(std::string_view sample) {
  Counts counts;
  std::vector<uint32_t> cells(static_cast<size_t>(kKeys) * kKeys);
  int previous = kNoLetter;
  for (const char c : sample) {
    const auto byte = static_cast<uint8_t>(c);
    const int key = key_of(byte);
    if (byte >= 0x80) ++counts.high[byte - 0x80];
    if (key >= kHighKey || previous >= kHighKey)
      ++cells[static_cast<size_t>(previous) * kKeys + key];
    previous = key;
  }
  for (size_t cell = 0; cell < cells.size(); ++cell)
    if (cells[cell] != 0)
      counts.pairs.push_back(
          {static_cast<uint16_t>(cell / kKeys), static_cast<uint16_t>(cell % kKeys), cells[cell]});
  for (const uint32_t n : counts.high) counts.high_total += n;
  return counts;
}

struct Score {
  uint64_t cost = std::numeric_limits<uint64_t>::max();
  bool has_bad = false;  // a byte of the sample is undefined or a control
};

enum class Script { any, latin, cyrillic };

// What `candidate` costs in its cheapest language (of `script`).
Score score(const Candidate& candidate, const Counts& counts, Script script = Script::any) {
  Score result;
  uint64_t bad_cost = 0;
  for (int b = 0; b < 128; ++b) {
    if (counts.high[b] != 0 && bad((*candidate.encoding->table)[b + 0x80])) {
      bad_cost += kBadByte * counts.high[b];
      result.has_bad = true;
    }
  }
  for (const Language& language : kLanguages) {
    if (script != Script::any && language.cyrillic != (script == Script::cyrillic)) continue;
    uint64_t cost = bad_cost;
    for (const Counts::Pair& pair : counts.pairs)
      cost += uint64_t{pair.count} *
              (*language.costs)[candidate.classes[pair.first]][candidate.classes[pair.second]];
    result.cost = std::min(result.cost, cost);
  }
  return result;
}

bool reads_alike(const Encoding& a, const Encoding& b, const Counts& counts) {
  for (int i = 0; i < 128; ++i)
    if (counts.high[i] != 0 && (*a.table)[i + 0x80] != (*b.table)[i + 0x80]) return false;
  return true;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` begins with `word` (lower case), in any case.
bool starts_with(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (lower(text[i]) != word[i]) return false;
  return true;
}

// The value of `attribute` = value within `tag`: blanks around '=', quotes
// optional; empty when the tag has none.
std::string value_of(std::string_view tag, std::string_view attribute) {
  for (size_t at = 0; at + attribute.size() <= tag.size(); ++at) {
    if (!starts_with(tag.substr(at), attribute)) continue;
    size_t i = at + attribute.size();
    const auto blanks = [&] {
      while (i < tag.size() &&
             (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r'))
        ++i;
    };
    blanks();
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    blanks();
    if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) ++i;
    const size_t start = i;
    while (i < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[i])) != 0 ||
                              std::string_view("-_.:+").find(tag[i]) != std::string_view::npos))
      ++i;
    if (i > start) return std::string(tag.substr(start, i - start));
  }
  return {};
}

}  // namespace

Utf8Check check_utf8(std::string_view sample, bool complete) {
  Utf8Check check{true, false};
  const auto* p = reinterpret_cast<const uint8_t*>(sample.data());
  const uint8_t* const end = p + sample.size();
  while (p < end) {
    const uint8_t b = *p;
    if (b < 0x80) {
      ++p;
      continue;
    }
    int length;
    uint8_t low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return {false, check.multibyte};
    }
    for (int i = 1; i < length; ++i) {
      if (p + i == end) return {!complete, check.multibyte};
      const uint8_t c = p[i];
      if (i == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return {false, check.multibyte};
    }
    check.multibyte = true;
    p += length;
  }
  return check;
}

std::string declared_charset(std::string_view sample) {
  for (size_t at = sample.find('<'); at != std::string_view::npos; at = sample.find('<', at + 1)) {
    const std::string_view rest = sample.substr(at + 1);
    std::string value;
    if (starts_with(rest, "meta")) {
      value = value_of(rest.substr(0, rest.find('>')), "charset");
    } else if (starts_with(rest, "?xml")) {
      value = value_of(rest.substr(0, rest.find("?>")), "encoding");
    }
    if (!value.empty()) return value;
  }
  return {};
}

Decision decide(std::string_view sample, bool complete) {
  Decision decision{nullptr, Basis::detected, declared_charset(sample)};
  const Encoding* declared =
      decision.declared.empty() ? nullptr : encoding_of_charset(decision.declared);
  const Encoding& utf8 = encoding_of_option("-utf8");

  const Utf8Check utf8_check = check_utf8(sample, complete);
  if (utf8_check.valid && utf8_check.multibyte) return {&utf8, Basis::utf8, decision.declared};
  const bool ascii = std::none_of(sample.begin(), sample.end(),
                                  [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
  if (ascii) {
    if (declared != nullptr) return {declared, Basis::ascii_declared, decision.declared};
    return {&utf8, Basis::ascii, decision.declared};
  }

  const Counts counts = count(sample);
  const Candidate* best = nullptr;
  Score best_score;
  for (const Candidate& candidate : candidates()) {
    const Score s = score(candidate, counts);
    if (s.cost < best_score.cost) {
      best = &candidate;
      best_score = s;
    }
  }
  // With a handful of bytes or more, a declaration gives way to a reading
  // better by a bit per byte above 0x7F and a little more; with fewer, the
  // declaration or the default gives way to a reading that is clearly
  // better, by kClearly.
  const bool few = counts.high_total < kHandful;
  const uint64_t margin = few ? kClearly : 8 * counts.high_total + 64;
  const auto outdone = [&](const Encoding& encoding, const Score& s) {
    if (s.has_bad && !best_score.has_bad) return true;
    return s.cost > best_score.cost + margin && !reads_alike(encoding, *best->encoding, counts);
  };

  if (declared != nullptr && !declared->raw_bytes) {
    const auto of_declared =
        std::find_if(candidates().begin(), candidates().end(),
                     [&](const Candidate& c) { return c.encoding->table == declared->table; });
    if (!outdone(*declared, score(*of_declared, counts)))
      return {declared, Basis::declared, decision.declared};
    decision.basis = Basis::contradicted;
  } else if (declared != nullptr) {
    decision.basis = Basis::contradicted;  // UTF-8 declared, and the bytes are not
  }

  if (few) {
    // Code page 1250 or 1251, by which of the two reads the bytes better,
    // unless another reading is clearly better.
    const Candidate& latin = candidates()[0];
    const Candidate& cyrillic = candidates()[1];
    const Score latin_score = score(latin, counts, Script::latin);
    const Score cyrillic_score = score(cyrillic, counts, Script::cyrillic);
    const bool is_latin = latin_score.cost <= cyrillic_score.cost;
    const Candidate& fallback = is_latin ? latin : cyrillic;
    if (!outdone(*fallback.encoding, score(fallback, counts))) {
      decision.encoding = fallback.encoding;
      if (decision.basis != Basis::contradicted) decision.basis = Basis::too_few;
      return decision;
    }
  }
  decision.encoding = best->encoding;
  return decision;
}

std::string reason(const Decision& decision) {
  const std::string quoted = "\"" + decision.declared + "\"";
  switch (decision.basis) {
    case Basis::utf8:
      return "valid UTF-8";
    case Basis::ascii:
      return decision.declared.empty() ? "ASCII only, no charset declared"
                                       : "ASCII only, the declared " + quoted + " names no table";
    case Basis::ascii_declared:
      return "ASCII only, declared " + quoted;
    case Basis::declared:
      return "declared " + quoted + " and confirmed by the text";
    case Basis::contradicted:
      return "detected from the text, which contradicts the declared " + quoted;
    case Basis::detected:
      return "detected from the text";
    case Basis::too_few:
      break;
  }
  const bool cyrillic = decision.encoding->table == encoding_of_option("-cp1251").table;
  return std::string("too few bytes above 0x7F to tell; taken for ") +
         (cyrillic ? "Cyrillic" : "Latin") + " text" +
         (decision.declared.empty() ? "" : ", the declared " + quoted + " names no table");
}

}  // namespace recodex
