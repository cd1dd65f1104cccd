// SPDX-License-Identifier: MIT
// The text-run fast path (see text_run.h).
#include "transliterator/text_run.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/runtime/quick_action.h"
#include "core/runtime/short_match.h"
#include "transliterator/conditions.h"
#include "transliterator/generated_tables.h"
#include "transliterator/letter_table.h"
#include "transliterator/prose_span.h"
#include "transliterator/rule_set.h"
#include "transliterator/word_shape.h"

namespace kirilex {
namespace {

// The ASCII letters and digits and the bytes of `others`, as a byte set.
constexpr std::array<bool, 256> letters_digits_and(std::string_view others) {
  std::array<bool, 256> set{};
  for (int b = '0'; b <= '9'; ++b) set[b] = true;
  for (int b = 'A'; b <= 'Z'; ++b) set[b] = set[b + 32] = true;
  for (char c : others) set[static_cast<uint8_t>(c)] = true;
  return set;
}

// Bytes after a word with which a rule that starts inside the word could go
// on: letters and digits (words with q, w, x, y; e-mail local parts), and
// - + _ @ : (addresses, e-mail, schemes). "." and "&" are decided by what
// stands around them.
constexpr auto kContinuesWord = letters_digits_and("-+_@:");

// Bytes after "word." with which an address, an e-mail address or a dotted
// name could go on: letters, digits and - + . _ @.
constexpr auto kContinuesAfterDot = letters_digits_and("-+._@");

constexpr auto kQuickActions = lex::quick_actions_of(kRules);

// A run starts no token after this many bytes, and a word that starts in it
// may take kLongestWord bytes more (a prose span kLongestProseSpan, a tag
// kLongestTag); longer runs of letters are left to the automaton (they are
// not words). The output room for a whole run is reserved at once: at most
// four bytes per input byte (an emitted code point for a one-byte token),
// two per byte of a word or span.
constexpr size_t kLongestRun = 2048;
constexpr size_t kLongestWord = 64;
constexpr size_t kLongestTag = 256;  // longer tags are left to the automaton
#if defined(__SSE2__)
constexpr size_t kLongestProseSpan = SpanWindow::kLongestWideSpan;
#else
constexpr size_t kLongestProseSpan = 0;
#endif
constexpr size_t kShortSpan = 8;  // spans written byte by byte with wide registers too
// A word that goes on into a Latin form is decided with this look-ahead.
constexpr size_t kLatinLookahead = 64;
constexpr size_t kRunRoom = 4 * (kLongestRun + lex::kShortLookahead) + kLatinLookahead +
                            2 * kLongestWord + 2 * kLongestProseSpan + kLongestTag;

inline void put_form(uint8_t*& d, uint16_t form) {
  std::memcpy(d, &form, 2);
  d += 2;
}

// Writes the `length` bytes at `p` of a word or prose span with one lookup
// per byte: a lead byte writes nothing, the byte after it the letter's form,
// a blank or mark itself. A head (a bit in `heads`) takes the digraph with
// the letter after it, where that letter is inside and the digraph table
// has the pair.
inline void write_mixed(const LetterTable& table, const uint8_t* p, size_t length, uint64_t heads,
                        uint8_t*& d) {
  size_t i = 0;
  for (;; heads &= heads - 1) {
    const size_t stop = heads != 0 ? static_cast<size_t>(__builtin_ctzll(heads)) : length;
    for (; i < stop; ++i) {
      const uint32_t form = table.word_form[p[i]];
      std::memcpy(d, &form, 4);
      d += form >> 24;
    }
    if (heads == 0) break;
    const uint8_t next = p[i + 1];
    const bool ascii_second = next < 0x80;
    const size_t taken = ascii_second ? 2 : 3;
    // The second letter must lie inside: a lead byte whose next byte makes
    // no letter with it ends the word or span before it, and the table's
    // key reads only the low bits of that byte.
    if (i + taken > length) continue;
    const uint32_t key = ascii_second ? next : (0x80 | (next & 1) << 6 | (p[i + 2] & 0x3F));
    const uint16_t pair = table.digraph[table.step[p[i]] >> LetterTable::kRowShift][key];
    if (pair != 0) {
      put_form(d, pair);
      i += taken;
    }
  }
}

// Writes the letters of the plain word at `p` to `d` and returns its end, or
// nullptr when the text at `p` is not a plain word; `length` is then how far
// the run of letters went. A word must end before `limit`, which leaves two
// bytes readable beyond any letter: a digraph's second letter, and the byte
// after a "." that ends the word.
inline const uint8_t* write_word(const LetterTable& table, const uint8_t* p, const uint8_t* limit,
                                 uint8_t*& d, size_t& length) {
  uint8_t* const start = d;
  const uint8_t* q = p;
  bool ng = false;       // "ng" occurs: the word may hold "English"
  bool written = false;  // the sixteen-byte path took the word
#if defined(__SSE2__)
  // A short word of ASCII letters only, with no digraph, no "ng" and no
  // letter outside ASCII after it, is found sixteen bytes at a time and
  // written from the table without a branch per letter.
  if (limit - p > static_cast<ptrdiff_t>(kLongestWord)) {
    const size_t simple = simple_ascii_word(p);
    if (simple < 16) {
      // Most words fit in eight letters: eight forms, else sixteen.
#pragma GCC unroll 8
      for (size_t i = 0; i < 8; ++i) std::memcpy(d + 2 * i, &table.ascii[p[i]], 2);
      if (simple > 8) {
#pragma GCC unroll 8
        for (size_t i = 8; i < 16; ++i) std::memcpy(d + 2 * i, &table.ascii[p[i]], 2);
      }
      d += 2 * simple;
      q += simple;
      written = true;
    } else if (const MixedWord mixed = mixed_word(p); mixed.length < 16) {
      write_mixed(table, p, mixed.length, mixed.heads, d);
      q += mixed.length;
      written = true;
    } else if (letters_only(p, kLongestWord)) {
      // A longer run of letters than any word is refused at once.
      length = kLongestWord;
      return nullptr;
    }
  }
#endif
  if (!written) {
    // One step per letter whatever its kind, with selects instead of
    // branches: the end of the word is the only branch the loop takes.
    while (q < limit) {
      const uint8_t b = q[0], next = q[1], after_next = q[2];
      const uint32_t step = table.step[b];
      const bool lead = (step & LetterTable::kLeadStep) != 0;
      uint32_t form = step & 0xFFFF;
      const uint16_t two_byte = table.two_byte[(b & 1) << 6 | (next & 0x3F)];
      if (lead) form = (next & 0xC0) == 0x80 ? two_byte : 0;
      size_t taken = lead ? 2 : 1;
      // The digraph of a head and the letter after it (row 0: no head).
      const bool ascii_second = next < 0x80;
      const bool two_byte_second = (next & 0xFE) == 0xC4 && (after_next & 0xC0) == 0x80;
      const uint32_t key = ascii_second ? next : (0x80 | (next & 1) << 6 | (after_next & 0x3F));
      const uint16_t pair =
          ascii_second || two_byte_second ? table.digraph[step >> LetterTable::kRowShift][key] : 0;
      if (pair != 0) {
        form = pair;
        taken = ascii_second ? 2 : 3;
      }
      if (form == 0) break;
      ng |= b == 'n' && next == 'g';
      put_form(d, static_cast<uint16_t>(form));
      q += taken;
    }
  }
  length = static_cast<size_t>(q - p);
  bool plain = q > p && q < limit;  // the byte after the word is at hand
  if (plain) {
    const uint8_t after = *q;
    plain = !kContinuesWord[after] && !(after == '.' && kContinuesAfterDot[q[1]]) &&
            !(after == '&' && table.kind[q[-1]] >= LetterTable::kHead);
  }
  static constexpr char kEnglish[] = "nglish";
  if (plain && ng) plain = memmem(p, length, kEnglish, 6) == nullptr;
  if (plain) return q;
  d = start;
  return nullptr;
}

// The tag names whose rules do more than copy the tag (Latin blocks,
// styles, code, input values, image texts, applets, scripts), in lower
// case: a tag whose name starts with one of them, in any case, is left to
// the automaton.
constexpr std::string_view kActiveTagNames[] = {"lang", "style",  "code",  "input",
                                                "img",  "applet", "script"};

// True when a longer match may go on from a "<" past the ">" at `close`:
// the tag is the separator before BACK or HOME (in any case) or before a
// Roman numeral (its first two letters: II, IV, VI, MC, MD, MM). Bytes not
// at hand (four after `close` are read) count as going on.
inline bool goes_on_after_tag(const uint8_t* close, const uint8_t* end) {
  if (end - close < 5) return true;
  const uint8_t first = close[1], second = close[2];
  auto is_word = [close](const char* word) {
    for (int i = 0; i < 4; ++i)
      if ((close[1 + i] | 0x20) != word[i]) return false;
    return true;
  };
  if ((first | 0x20) == 'b') return is_word("back");
  if ((first | 0x20) == 'h') return is_word("home");
  if (first == 'I' || first == 'V') return second == 'I' || second == 'V';
  if (first == 'M') return second == 'C' || second == 'D' || second == 'M';
  return false;
}

// Each active name as the little-endian word of its bytes, with the mask
// of its length.
struct NameWord {
  uint64_t bytes = 0, mask = 0;
};
constexpr auto kActiveNameWords = [] {
  std::array<NameWord, std::size(kActiveTagNames)> words{};
  for (size_t n = 0; n < words.size(); ++n) {
    for (size_t i = 0; i < kActiveTagNames[n].size(); ++i) {
      words[n].bytes |= uint64_t{static_cast<uint8_t>(kActiveTagNames[n][i])} << (8 * i);
      words[n].mask |= uint64_t{0xFF} << (8 * i);
    }
  }
  return words;
}();

static_assert(std::ranges::all_of(kActiveTagNames, [](std::string_view name) {
  return !name.empty() && name.size() <= 8;
}));

// True when the eight bytes at `name` start with an active name in any
// case (setting 0x20 makes a capital small and no other byte a letter).
inline bool active_tag_name(const uint8_t* name) {
  uint64_t word;
  std::memcpy(&word, name, 8);
  word |= 0x2020202020202020;
  bool active = false;
  for (const NameWord& candidate : kActiveNameWords)
    active |= (word & candidate.mask) == candidate.bytes;
  return active;
}

// What the byte after a "<" says of a tag: kNoTag (not a letter or "/"),
// kPlainTag, or kMaybeActive (the first letter of an active name).
enum TagStart : uint8_t { kNoTag, kPlainTag, kMaybeActive };
constexpr auto kTagStarts = [] {
  std::array<TagStart, 256> starts{};
  starts['/'] = kPlainTag;
  for (int b = 'a'; b <= 'z'; ++b) starts[b] = starts[b - 32] = kPlainTag;
  for (std::string_view name : kActiveTagNames)
    starts[static_cast<uint8_t>(name[0])] = starts[static_cast<uint8_t>(name[0]) - 32] =
        kMaybeActive;
  return starts;
}();

// The first ">" from a position on, kept across the tags of one run: in a
// run of "<" without ">", each search would read kLongestTag bytes again.
// Known: no ">" from the search's start to clear_, and the first one at or
// after clear_ is at found_ (when found_ is set, found_ == clear_).
class CloseSearch {
 public:
  // The first ">" in [from, limit), or nullptr; `from` never moves back.
  const uint8_t* first(const uint8_t* from, const uint8_t* limit) {
    if (clear_ == nullptr || from > clear_) {
      clear_ = from;
      found_ = nullptr;
    }
    if (found_ != nullptr) return found_ < limit ? found_ : nullptr;
    const uint8_t* hit = nullptr;
#if defined(__SSE2__)
    // Sixteen bytes at a time in line while they lie below `limit`: most
    // tags are short.
    const __m128i wanted = _mm_set1_epi8('>');
    for (; clear_ + 16 <= limit; clear_ += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(clear_));
      const unsigned found =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
      if (found != 0) {
        hit = clear_ + __builtin_ctz(found);
        break;
      }
    }
#endif
    if (hit == nullptr && clear_ < limit)
      hit = static_cast<const uint8_t*>(
          std::memchr(clear_, '>', static_cast<size_t>(limit - clear_)));
    clear_ = hit != nullptr ? hit : std::max(clear_, limit);
    found_ = hit;
    return hit;
  }

 private:
  const uint8_t* clear_ = nullptr;
  const uint8_t* found_ = nullptr;
};

// The length of the tag at `p` (a "<") when the generic tag rule alone
// takes it in running text, whole and only it, up to its first ">"; 0 when
// that is not certain from the bytes before `end`. It needs a letter or "/"
// after the "<" (not "!": comments and declarations), a name that starts
// none of kActiveTagNames, a ">" within kLongestTag bytes, and a byte after
// it that nothing longer goes on with.
inline size_t plain_tag(const uint8_t* p, const uint8_t* end, CloseSearch& closes) {
  const size_t reach = std::min(static_cast<size_t>(end - p), kLongestTag);
  if (reach < 9) return 0;  // the "<", eight bytes of name and more
  const TagStart start = kTagStarts[p[1]];
  if (start == kNoTag || (start == kMaybeActive && active_tag_name(p + 1))) return 0;
  const uint8_t* close = closes.first(p + 1, p + reach);
  if (close == nullptr || goes_on_after_tag(close, end)) return 0;
  return static_cast<size_t>(close + 1 - p);
}

// Copies the `length` bytes of an echoed token at `q` (a tag, a comment, a
// Latin form) to `d`, sixteen at a time where the bytes at hand reach past
// them: the output room takes what is written beyond (less than sixteen
// bytes).
inline void copy_echoed(uint8_t* d, const uint8_t* q, size_t length, const uint8_t* end) {
#if defined(__SSE2__)
  if (end - q >= static_cast<ptrdiff_t>(length + 16)) {
    for (size_t i = 0; i < length; i += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i)));
    return;
  }
#endif
  std::memcpy(d, q, length);
}

// The length of the comment at `p` ("<!--" and on) when the text run may
// copy it whole, up to the first "-->" after its "<!--" (the comment rules
// push and pop its start condition, and inside it every other byte is
// copied); 0 when that is not certain from the bytes before `end`. Its
// first ">" must not make it the separator of a longer rule (as in a tag),
// and it must end within kLongestTag bytes.
inline size_t plain_comment(const uint8_t* p, const uint8_t* end, CloseSearch& closes) {
  const size_t reach = std::min(static_cast<size_t>(end - p), kLongestTag);
  if (reach < 7 || p[1] != '!' || p[2] != '-' || p[3] != '-') return 0;
  const uint8_t* close = closes.first(p + 1, p + reach);
  if (close == nullptr || goes_on_after_tag(close, end)) return 0;
  // Mostly the first ">" ends the comment.
  if (close - p >= 6 && close[-1] == '-' && close[-2] == '-')
    return static_cast<size_t>(close + 1 - p);
  static constexpr char kCommentEnd[] = "-->";
  const auto* stop = static_cast<const uint8_t*>(memmem(p + 4, reach - 4, kCommentEnd, 3));
  if (stop == nullptr) return 0;
  return static_cast<size_t>(stop + 3 - p);
}

// True when, from `state` after the first two bytes of a token at `at`,
// the automaton reaches no accepting state before it dies or meets a state
// that the failed marks show to lead nowhere, within kMemoLookahead bytes of
// `at` and below `last`. (A marked state accepts nothing, nor does a state
// that it covers: meeting one ends the look at once.) It is kept out of
// line and reads the tables itself, so that the run's loop keeps its own
// copy of them in registers.
inline constexpr size_t kMemoLookahead = 8;

[[gnu::noinline]] bool no_accept_after(const lex::HeldText& text, size_t at, size_t last,
                                       uint32_t state) {
  const lex::DfaTables dfa = kTables;
  for (size_t i = 2; state != 0 && !lex::mark_fails(dfa, text.marks[at + i], state); ++i) {
    if ((dfa.info[state >> dfa.shift] & lex::kAcceptRule) != 0 || i == kMemoLookahead ||
        at + i + 1 >= last) {
      return false;
    }
    state = dfa.next[state + dfa.byte_class[text.p[at + i]]];
  }
  return true;
}

#if defined(__SSE2__)
// True when the seventeen bytes at `p` are one byte repeated.
inline bool same_byte_run(const uint8_t* p) {
  const __m128i byte = _mm_set1_epi8(static_cast<char>(p[0]));
  const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i on = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  return _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, byte), _mm_cmpeq_epi8(on, byte))) ==
         0xFFFF;
}

// True when the sixteen marks at `marks` all hold `mark`.
inline bool marks_are(const lex::Mark* marks, lex::Mark mark) {
  static_assert(sizeof(lex::Mark) == 2);
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(mark));
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(marks));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(marks + 8));
  return _mm_movemask_epi8(
             _mm_and_si128(_mm_cmpeq_epi16(low, wanted), _mm_cmpeq_epi16(high, wanted))) == 0xFFFF;
}

// Writes sixteen tokens alike, each the one or two bytes at `utf8`.
inline void write_repeated(const uint8_t* utf8, size_t length, uint8_t*& d) {
  if (length == 2) {
    const __m128i forms = _mm_set1_epi16(static_cast<short>(utf8[0] | utf8[1] << 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), forms);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), forms);
    d += 32;
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_set1_epi8(static_cast<char>(utf8[0])));
    d += 16;
  }
}
#endif

// A token's first byte as the memo's token loops take it in one start
// condition: the state after it from the condition's entry, and the output
// of the rule that state accepts where that rule emits one code point, or
// echoes the byte and has no trailing context (length 0: any other rule).
// One lookup then stands for the step from the entry and the rule's action.
struct MemoFirst {
  uint32_t state = 0;
  uint32_t length = 0;
  uint8_t utf8[4] = {};
};

// The condition's table of first bytes, derived from the automaton's tables
// the first time a run in that condition needs it (256 entries, once). It
// joins the automaton with this program's actions (kQuickActions), which
// the build's generic table emitter does not know.
const MemoFirst* memo_firsts(int condition) {
  static std::array<std::array<MemoFirst, 256>, kConditionNames.size()> tables;
  static std::array<bool, kConditionNames.size()> built{};
  std::array<MemoFirst, 256>& table = tables[static_cast<size_t>(condition)];
  if (!built[static_cast<size_t>(condition)]) {
    const lex::DfaTables& dfa = kTables;
    for (int b = 0; b < 256; ++b) {
      MemoFirst& first = table[static_cast<size_t>(b)];
      first.state = dfa.next[dfa.entry[condition] + dfa.byte_class[b]];
      const int rule = dfa.info[first.state >> dfa.shift] & lex::kAcceptRule;
      const lex::QuickAction& action = kQuickActions[rule];
      if (action.kind == lex::QuickAction::kEmit) {
        first.length = action.length;
        std::memcpy(first.utf8, action.utf8, 4);
      } else if (action.kind == lex::QuickAction::kEcho && dfa.trail_head[rule] == 0) {
        first.length = 1;
        first.utf8[0] = static_cast<uint8_t>(b);
      }
    }
    built[static_cast<size_t>(condition)] = true;
  }
  return table.data();
}

// The output of the one-byte token at `at` where the memo decides it as
// memo_tokens does (at most four bytes, in `out`); 0 when it does not. The
// held bytes and their marks come as `bytes` and `marks`, which a caller
// keeps in registers.
inline size_t memo_token(const lex::DfaTables& dfa, const MemoFirst* firsts,
                         const lex::HeldText& text, const uint8_t* bytes, const lex::Mark* marks,
                         size_t at, size_t last, uint8_t (&out)[4]) {
  const MemoFirst& first = firsts[bytes[at]];
  if (first.length == 0) return 0;
  const uint32_t second = dfa.next[first.state + dfa.byte_class[bytes[at + 1]]];
  const lex::Mark mark = marks[at + 2];
  if (second != 0 && !lex::mark_fails(dfa, mark, second) &&
      (mark == 0 || !no_accept_after(text, at, last, second)))
    return 0;
  std::memcpy(out, first.utf8, 4);
  return first.length;
}

// Takes the one-byte tokens from `q` on (up to `stop`) that the memo
// decides: the automaton dies after the next byte, or reaches a state that
// the failed marks show to lead nowhere, or (where the memo holds a mark
// there at all) goes on from it to one of these without an accept; and the
// rule accepted after the one byte emits one code point or echoes the byte.
// These are the tokens of fast_tokens' first case, in a tighter loop: inside
// a long run of letters, or of "<" or "<a" with no ">", that the match loop
// has read to its end, each byte is one. Returns where it stopped.
inline const uint8_t* memo_tokens(const lex::DfaTables& dfa, const MemoFirst* firsts,
                                  const lex::HeldText& text, const uint8_t* q, const uint8_t* stop,
                                  uint8_t*& d) {
  size_t at = static_cast<size_t>(q - text.p);
  const size_t last = std::min(text.known, static_cast<size_t>(stop - text.p));
  // Copies, which the stores of the output cannot change: the loop keeps
  // them in registers instead of loading them again after each token.
  const uint8_t* const bytes = text.p;
  const lex::Mark* const marks = text.marks;
  while (at + 2 < last) {
    uint8_t out[4];
    const size_t length = memo_token(dfa, firsts, text, bytes, marks, at, last, out);
    if (length == 0) break;
    std::memcpy(d, out, 4);
    d += length;
    ++at;
  }
  return text.p + at;
}

#if defined(__SSE2__)
// Takes the tokens of a run of one repeated byte ("aaaa", "<<<<") from `q`
// on (up to `stop`) sixteen at a time, where memo_tokens would take each
// alike: every token has the same two states, and the same mark two bytes
// on (or the dead state) decides it. Returns where it stopped.
inline const uint8_t* repeated_tokens(const lex::DfaTables& dfa, const MemoFirst* firsts,
                                      const lex::HeldText& text, const uint8_t* q,
                                      const uint8_t* stop, uint8_t*& d) {
  size_t at = static_cast<size_t>(q - text.p);
  const size_t last = std::min(text.known, static_cast<size_t>(stop - text.p));
  if (at + 18 > last) return q;
  const uint8_t byte = text.p[at];
  const MemoFirst& first = firsts[byte];
  const uint32_t second = dfa.next[first.state + dfa.byte_class[byte]];
  if (first.length != 1 && first.length != 2) return q;
  while (at + 18 <= last && same_byte_run(text.p + at) &&
         (second == 0 || marks_are(text.marks + at + 2, lex::mark_of(second, dfa.shift)))) {
    write_repeated(first.utf8, first.length, d);
    at += 16;
  }
  return text.p + at;
}
#endif

#if defined(__SSE2__)
// True when the bytes at `p` and, from p + 2 on, the marks at `marks`
// repeat every two positions over kPairBlock bytes and what deciding a
// token in them reads beyond (kMemoLookahead bytes).
inline constexpr size_t kPairBlock = 32;
inline constexpr size_t kPairReach = kPairBlock + kMemoLookahead + 2;

inline bool repeats_every_two(const uint8_t* p, const lex::Mark* marks) {
  bool same = true;
  for (size_t i = 0; i < kPairReach; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i on = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
    same &= _mm_movemask_epi8(_mm_cmpeq_epi8(here, on)) == 0xFFFF;
  }
  for (size_t i = 2; i < kPairReach; i += 8) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(marks + i));
    const __m128i on = _mm_loadu_si128(reinterpret_cast<const __m128i*>(marks + i + 2));
    same &= _mm_movemask_epi8(_mm_cmpeq_epi16(here, on)) == 0xFFFF;
  }
  return same;
}

// Takes the tokens of a run of one repeated pair of bytes ("<a<a<a") from
// `q` on (up to `stop`) kPairBlock at a time, where memo_tokens would take
// each: with the bytes and marks repeating every two positions, the memo
// decides every token of the block as it decides the first two. Returns
// where it stopped.
inline const uint8_t* paired_tokens(const lex::DfaTables& dfa, const MemoFirst* firsts,
                                    const lex::HeldText& text, const uint8_t* q,
                                    const uint8_t* stop, uint8_t*& d) {
  size_t at = static_cast<size_t>(q - text.p);
  const size_t last = std::min(text.known, static_cast<size_t>(stop - text.p));
  // Every token's look stays clear of `last`, and the marks read are known.
  if (at + kPairReach + 16 >= last) return q;
  uint8_t even[4], odd[4];
  const size_t even_length = memo_token(dfa, firsts, text, text.p, text.marks, at, last, even);
  const size_t odd_length = memo_token(dfa, firsts, text, text.p, text.marks, at + 1, last, odd);
  if (even_length == 0 || odd_length == 0) return q;
  uint8_t pair[8] = {};
  std::memcpy(pair, even, even_length);
  std::memcpy(pair + even_length, odd, odd_length);
  const size_t pair_length = even_length + odd_length;
  while (at + kPairReach + 16 < last && repeats_every_two(text.p + at, text.marks + at)) {
    for (size_t i = 0; i < kPairBlock / 2; ++i) {
      std::memcpy(d, pair, 8);
      d += pair_length;
    }
    at += kPairBlock;
  }
  return text.p + at;
}
#endif

}  // namespace

size_t transliterate_run(int condition, const lex::HeldText& text, lex::OutputWriter& out,
                         size_t& blocked) {
  blocked = 1;
  const uint8_t* const p = text.p;
  const uint8_t* const end = text.end;
  const LetterTable& letters = kLetterTables[condition];
  if (!letters.enabled) return 0;
  const lex::DfaTables dfa = kTables;  // a copy: its pointers stay in registers
  const uint32_t entry = dfa.entry[condition];
  const uint32_t* const echo_first = dfa.echo_first + (static_cast<size_t>(condition) << 8);
  uint8_t* const start = out.reserve(kRunRoom);
  uint8_t* d = start;
  const uint8_t* q = p;
  const uint8_t* const last_start =
      end - p > static_cast<ptrdiff_t>(kLongestRun) ? p + kLongestRun : end;
  // A word that starts in the run may take kLongestWord bytes.
  const uint8_t* const word_limit = end - p > static_cast<ptrdiff_t>(kLongestRun + kLongestWord + 2)
                                        ? p + kLongestRun + kLongestWord
                                        : end - 2;
#if defined(__SSE2__)
  // Prose spans where the rules are those of running text.
  const bool spans = condition == HTML_TEXT || condition == PLAIN_TEXT;
  SpanWindow window(condition == PLAIN_TEXT);
#endif
  // Generic tags where the rules are those of a page's text.
  const bool tags = condition == HTML_TEXT;
  CloseSearch closes;
  while (q < last_start) {
#if defined(__SSE2__)
    if (spans && letters.starts_span[*q]) {
      const ProseSpan span = window.span(q, end);
      if (span.length != 0) {
        // A few bytes (a blank between tags) cost less one by one.
        if (kWideRegisters && span.length > kShortSpan &&
            end - q >= static_cast<ptrdiff_t>(detail::kWideSpanReach)) {
          d = detail::write_span_avx2(q, span.length, d);
        } else {
          write_mixed(letters, q, span.length, span.heads, d);
        }
        q += span.length;
        continue;
      }
    }
#endif
    if (letters.kind[*q] != LetterTable::kNotLetter) {
      size_t length;
      const uint8_t* word_end = write_word(letters, q, word_limit, d, length);
      if (word_end == nullptr) {
        if (length == kLongestWord) {
          // A run of letters longer than any word: where the match loop
          // has read past it, the memo decides its tokens one by one.
          const uint8_t* taken = q;
#if defined(__SSE2__)
          taken = repeated_tokens(dfa, memo_firsts(condition), text, taken, last_start, d);
#endif
          taken = memo_tokens(dfa, memo_firsts(condition), text, taken, last_start, d);
          if (taken != q) {
            q = taken;
            continue;
          }
        }
        if (length > 0 && length < kLongestWord) {
          // A word that goes on into an address, an e-mail address or a
          // dotted name: the automaton decides it with a longer look, or
          // the match loop takes the next kLatinLookahead bytes (so that a
          // look that decides nothing is paid once per that many bytes).
          // A word of one letter may also be a letter's token (before the
          // "." of a name that the memo shows to lead nowhere); in a longer
          // word the match loop takes the letters, at less cost than a look
          // for each.
          const lex::ShortMatch latin = lex::short_match(dfa, entry, text, q, kLatinLookahead);
          if (latin.rule != 0 && dfa.trail_head[latin.rule] == 0) {
            const lex::QuickAction& action = kQuickActions[latin.rule];
            if (action.kind == lex::QuickAction::kEcho) {
              copy_echoed(d, q, latin.length, end);
              d += latin.length;
              q += latin.length;
              continue;
            }
            if (action.kind == lex::QuickAction::kEmit && latin.length == length) {
              std::memcpy(d, action.utf8, 4);
              d += action.length;
              q += latin.length;
              continue;
            }
          }
          blocked = latin.rule != 0 ? length : kLatinLookahead;
          break;
        }
        if (length > 0) blocked = length;
        break;
      }
      q = word_end;
      continue;
    }
    if (tags && *q == '<') {
      const size_t length = q[1] == '!' ? plain_comment(q, end, closes) : plain_tag(q, end, closes);
      if (length != 0) {
        copy_echoed(d, q, length, end);
        d += length;
        q += length;
        continue;
      }
    }
    // A blank, digit or punctuation mark that the next byte ends, or the
    // byte after it without an accept in between, is copied at once (a
    // blank before a capital, a digit before another).
    const uint32_t first = echo_first[*q];
    if (first != 0 && end - q >= 3) {
      const uint32_t second = dfa.next[first + dfa.byte_class[q[1]]];
      if (second == 0 || ((dfa.info[second >> dfa.shift] & lex::kAcceptRule) == 0 &&
                          dfa.next[second + dfa.byte_class[q[2]]] == 0)) {
        *d++ = *q++;
        continue;
      }
    }
    lex::ShortMatch match = lex::short_match(dfa, entry, text, q);
    if (match.rule == 0) break;
    // A rule with trailing context (a quotation mark before a letter) takes
    // its head; the bytes after it are scanned again.
    if (dfa.trail_head[match.rule] != 0)
      match.length = lex::trailing_cut(dfa, match.rule, q, match.length);
    const lex::QuickAction& action = kQuickActions[match.rule];
    if (action.kind == lex::QuickAction::kEcho) {
      // A match is at most kShortLookahead bytes, and the room reserved
      // holds that many beyond it: one fixed-size copy.
      if (end - q >= static_cast<ptrdiff_t>(lex::kShortLookahead)) {
        std::memcpy(d, q, lex::kShortLookahead);
      } else {
        std::memcpy(d, q, match.length);
      }
      d += match.length;
    } else if (action.kind == lex::QuickAction::kEmit) {
      std::memcpy(d, action.utf8, 4);
      d += action.length;
    } else {
      break;
    }
    q += match.length;
    // A one-byte token that the next byte did not end: in a long run that
    // the match loop has read past (the memo holds a mark two bytes on),
    // the memo decides the tokens after it.
    const size_t at = static_cast<size_t>(q - p);
    if (match.length == 1 && at + 2 < text.known && text.marks[at + 2] != 0) {
      const MemoFirst* const firsts = memo_firsts(condition);
#if defined(__SSE2__)
      if (q[0] == q[1]) q = repeated_tokens(dfa, firsts, text, q, last_start, d);
      if (q[0] == q[2]) q = paired_tokens(dfa, firsts, text, q, last_start, d);
#endif
      q = memo_tokens(dfa, firsts, text, q, last_start, d);
    }
  }
  out.commit(static_cast<size_t>(d - start));
  return static_cast<size_t>(q - p);
}

}  // namespace kirilex
