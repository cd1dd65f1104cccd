// SPDX-License-Identifier: MIT
// Recursive-descent parser of the pattern notation (see pattern.h).
//
//   pattern  := '\\<'? alt ( '/' alt )?
//   alt      := concat ( '|' concat )*
//   concat   := repeat*
//   repeat   := atom ( '*' | '+' | '?' | '{' m [ ',' [ n ] ] '}' )*
//   atom     := '(' alt ')' | '[' set ']' | '.' | escape | '{' NAME '}'
//             | non-ASCII letter | any other byte
//
// A named sub-pattern is parsed from its own text when it is used, with the
// definitions before it in scope, and errors inside it are reported at the
// position of the {NAME} that used it.
#include "core/compiler/pattern.h"

#include <cstring>

namespace lex {
namespace {

bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The bytes that have a meaning of their own outside sets.
bool is_special(char c) { return std::strchr("|*+?()[]{}./\\", c) != nullptr && c != 0; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// NUL matches exactly as 0x01 does.
ByteSet normalized(ByteSet set) {
  // Done when the node is made, after any negation, so that [^\x01] loses byte 0 as well.
  set[0] = set[1];
  return set;
}

NodePtr make_bytes(const ByteSet& set) {
  auto node = std::make_unique<Node>();
  node->kind = Node::Kind::kBytes;
  node->bytes = normalized(set);
  return node;
}

NodePtr make_byte(unsigned char byte) {
  ByteSet set;
  set.set(byte);
  return make_bytes(set);
}

// A single item is returned as it is, so a concatenation or alternation node made here from a
// non-empty list has at least two parts. Builder::build reads items[0] without a check and relies
// on there being one.
NodePtr make_list(Node::Kind kind, std::vector<NodePtr> items) {
  if (items.size() == 1) return std::move(items[0]);
  auto node = std::make_unique<Node>();
  node->kind = kind;
  node->items = std::move(items);
  return node;
}

// The methods share one cursor, `pos_`, and each leaves it just after the text it consumed. Errors
// are reported at the cursor, so a method that wants to blame an earlier place moves `pos_` back
// before it calls fail.
class Parser {
 public:
  Parser(std::string_view text, std::span<const Definition> definitions, int depth)
      : text_(text), definitions_(definitions), depth_(depth) {}

  Pattern parse_top() {
    Pattern pattern;
    // Only the top level takes this prefix. Anywhere else, a named sub-pattern included, the same
    // two characters reach parse_escape and are rejected there.
    if (text_.starts_with("\\<")) {
      pattern.word_start = true;
      pos_ += 2;
    }
    pattern.head = parse_alt();
    if (peek() == '/') {
      ++pos_;
      pattern.trail = parse_alt();
      if (peek() == '/') fail("trailing context '/' may occur only once");
    }
    // parse_alt stops at the end, at '/' or at ')'. With '/' dealt with above, what is left over
    // here is a ')' that nothing opened, as in "a)".
    if (pos_ < text_.size()) fail(std::string("unexpected '") + text_[pos_] + "'");
    return pattern;
  }

  NodePtr parse_whole() {
    NodePtr node = parse_alt();
    if (peek() == '/') fail("trailing context '/' is not allowed here");
    if (pos_ < text_.size()) fail(std::string("unexpected '") + text_[pos_] + "'");
    return node;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw PatternError(pos_, what); }

  // Gives NUL past the end, so callers can compare with a symbol or scan digits and name
  // characters without a bounds check. Where a NUL byte in the text must not pass for the end,
  // at_end is asked instead.
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool at_end() const { return pos_ >= text_.size(); }

  NodePtr parse_alt() {
    std::vector<NodePtr> items;
    items.push_back(parse_concat());
    while (peek() == '|') {
      ++pos_;
      items.push_back(parse_concat());
    }
    return make_list(Node::Kind::kAlternate, std::move(items));
  }

  NodePtr parse_concat() {
    std::vector<NodePtr> items;
    while (!at_end() && peek() != '|' && peek() != ')' && peek() != '/') {
      items.push_back(parse_repeat());
    }
    // Reached for "()" and for an empty branch such as the right side of "a|", both of which are
    // valid.
    if (items.empty()) return std::make_unique<Node>();  // the empty text
    return make_list(Node::Kind::kConcat, std::move(items));
  }

  NodePtr repeat(NodePtr item, int min, int max) {
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::kRepeat;
    node->min = min;
    node->max = max;
    node->items.push_back(std::move(item));
    return node;
  }

  int parse_count() {
    if (!is_digit(peek())) fail("a number is expected in a counted repetition");
    int value = 0;
    while (is_digit(peek())) {
      value = value * 10 + (text_[pos_++] - '0');
      // Tested after every digit, so the value never exceeds 255 * 10 + 9 before it is refused and
      // cannot overflow however long the number is.
      if (value > kMaxRepeat) fail("repetition count too large");
    }
    return value;
  }

  NodePtr parse_repeat() {
    NodePtr item = parse_atom();
    // Quantifiers stack, each wrapping the node built so far: a{2}* repeats the pair. A '{'
    // without a digit after it ends the loop, and the next parse_atom reads it as a name, so
    // "a{B}" is a concatenation.
    for (;;) {
      char c = peek();
      if (c == '*') {
        ++pos_;
        item = repeat(std::move(item), 0, -1);
      } else if (c == '+') {
        ++pos_;
        item = repeat(std::move(item), 1, -1);
      } else if (c == '?') {
        ++pos_;
        item = repeat(std::move(item), 0, 1);
      } else if (c == '{' && pos_ + 1 < text_.size() && is_digit(text_[pos_ + 1])) {
        ++pos_;
        int min = parse_count();
        int max = min;
        if (peek() == ',') {
          ++pos_;
          max = peek() == '}' ? -1 : parse_count();
        }
        if (peek() != '}') fail("'}' expected after a repetition count");
        ++pos_;
        // -1 stands for no upper bound and has to be left out of the comparison, or r{2,} would be
        // refused. r{0,0} passes.
        if (max != -1 && max < min) fail("repetition {m,n} with n < m");
        item = repeat(std::move(item), min, max);
      } else {
        return item;
      }
    }
  }

  // One byte given by an escape; pos_ is at the backslash.
  unsigned char parse_escape() {
    ++pos_;
    if (at_end()) fail("pattern ends after a backslash");
    char c = text_[pos_++];
    switch (c) {
      case 'n':
        return '\n';
      case 't':
        return '\t';
      case 'r':
        return '\r';
      case '<':
        // Back to the backslash, so that the error points at the start of the "\<".
        pos_ -= 2;
        fail("a word start '\\<' may stand only at the start of a pattern");
      case 'x': {
        // Each digit has its own bounds check, as the text may end after "\x" or after one digit;
        // a missing digit counts as a wrong one.
        int high = pos_ < text_.size() ? hex_value(text_[pos_]) : -1;
        int low = pos_ + 1 < text_.size() ? hex_value(text_[pos_ + 1]) : -1;
        if (high < 0 || low < 0) fail("\\x must be followed by two hexadecimal digits");
        pos_ += 2;
        return static_cast<unsigned char>(high * 16 + low);
      }
      default:
        // Letters, digits, '_', space and non-ASCII bytes are refused rather than taken literally,
        // so a mistyped \d is an error and does not quietly match "d".
        if (static_cast<unsigned char>(c) >= 0x80 || is_name_char(c) || c == ' ') {
          --pos_;
          fail(std::string("unknown escape \\") + c);
        }
        return static_cast<unsigned char>(c);  // escaped punctuation
    }
  }

  NodePtr parse_atom() {
    size_t start = pos_;
    char c = peek();
    switch (c) {
      case '(': {
        ++pos_;
        NodePtr inner = parse_alt();
        // parse_alt also stops at '/', so a trailing context inside a group, as in "(a/b)", fails
        // here.
        if (peek() != ')') fail("')' expected");
        ++pos_;
        return inner;
      }
      case '[':
        return parse_set();
      case '.': {
        ++pos_;
        ByteSet set;
        set.set();
        set.reset('\n');
        return make_bytes(set);
      }
      case '\\':
        return make_byte(parse_escape());
      case '{':
        return parse_name();
      case '*':
      case '+':
      case '?':
        fail("a quantifier needs something before it");
      default:
        break;
    }
    // Only ']' and '}' can arrive here: the other special bytes have a case above or end
    // parse_concat before it asks for an atom.
    if (is_special(c)) fail(std::string("unexpected '") + c + "'");
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ++pos_;
      return make_byte(byte);
    }
    // A non-ASCII letter: its lead byte and continuation bytes, as one group.
    int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
    // A length of 0 means a continuation byte without a lead byte. The size test comes before the
    // loop, which reads `length` bytes without checking.
    if (length == 0 || start + length > text_.size()) fail("malformed UTF-8 letter");
    std::vector<NodePtr> bytes;
    for (int i = 0; i < length; ++i) {
      unsigned char b = static_cast<unsigned char>(text_[pos_ + i]);
      if (i > 0 && (b & 0xC0) != 0x80) fail("malformed UTF-8 letter");
      bytes.push_back(make_byte(b));
    }
    pos_ += length;
    // One node for the whole letter, so a quantifier after it repeats all its bytes and not just
    // the last.
    return make_list(Node::Kind::kConcat, std::move(bytes));
  }

  // One member byte of a set; pos_ is at it.
  unsigned char parse_set_byte() {
    if (peek() == '\\') return parse_escape();
    unsigned char byte = static_cast<unsigned char>(text_[pos_]);
    // Two bytes of one letter would become two separate members. Bytes from 0x80 up can still be
    // given as \xHH, which parse_escape has already returned.
    if (byte >= 0x80) fail("a set holds bytes only; write a non-ASCII letter outside sets");
    ++pos_;
    return byte;
  }

  NodePtr parse_set() {
    ++pos_;  // '['
    bool negated = false;
    if (peek() == '^') {
      negated = true;
      ++pos_;
    }
    ByteSet set;
    bool first = true;
    for (;;) {
      if (at_end()) fail("unterminated set: ']' expected");
      if (peek() == ']' && !first) break;
      // A ']' right after '[' or '[^' is an error, not a literal member; as a member it must be
      // written "\]".
      if (peek() == ']') fail("empty set");
      unsigned char low = parse_set_byte();
      unsigned char high = low;
      // A '-' between two members makes a range; first or last it is literal.
      if (peek() == '-' && pos_ + 1 < text_.size() && text_[pos_ + 1] != ']') {
        ++pos_;
        high = parse_set_byte();
        if (high < low) fail("range out of order");
      }
      // The counter is an int because `high` may be 255, where an unsigned char would wrap to 0
      // and never end the loop.
      for (int b = low; b <= high; ++b) set.set(b);
      first = false;
    }
    ++pos_;  // ']'
    // Flips all 256 bytes, so [^>] holds the newline, which '.' leaves out.
    if (negated) set.flip();
    return make_bytes(set);
  }

  NodePtr parse_name() {
    size_t start = pos_;
    ++pos_;  // '{'
    if (!is_name_start(peek())) fail("a name or a count is expected after '{'");
    while (is_name_char(peek())) ++pos_;
    std::string_view name = text_.substr(start + 1, pos_ - start - 1);
    if (peek() != '}') fail("'}' expected after a name");
    ++pos_;
    // Searched from the front, so the first of two definitions with the same name is used. Each
    // use parses the text again and gets a tree of its own.
    for (size_t i = 0; i < definitions_.size(); ++i) {
      if (name != definitions_[i].name) continue;
      if (depth_ > 32) {
        pos_ = start;
        fail("named sub-patterns nest too deeply");
      }
      // A definition sees only the definitions before it, so none can refer
      // to itself.
      Parser inner(definitions_[i].pattern, definitions_.first(i), depth_ + 1);
      try {
        return inner.parse_whole();
      } catch (const PatternError& error) {
        // The inner position counts in the definition's text and would mean nothing in this one.
        // Nested failures build up a path, such as "in {A}: in {B}: ...".
        pos_ = start;
        fail("in {" + std::string(name) + "}: " + error.what());
      }
    }
    pos_ = start;
    fail("unknown name {" + std::string(name) + "}");
  }

  std::string_view text_;
  std::span<const Definition> definitions_;
  int depth_;
  size_t pos_ = 0;
};

}  // namespace

bool matches_empty(const Node& node) {
  switch (node.kind) {
    case Node::Kind::kEmpty:
      return true;
    case Node::Kind::kBytes:
      return false;
    case Node::Kind::kConcat:
      for (const auto& item : node.items)
        if (!matches_empty(*item)) return false;
      return true;
    case Node::Kind::kAlternate:
      for (const auto& item : node.items)
        if (matches_empty(*item)) return true;
      return false;
    // No rounds at all match the empty text, and so do one or more rounds of an item that does;
    // r{0} is covered by min being 0.
    case Node::Kind::kRepeat:
      return node.min == 0 || matches_empty(*node.items[0]);
  }
  return false;
}

Pattern parse_pattern(std::string_view text, std::span<const Definition> definitions) {
  // Only a wholly empty text is refused. "()" and "a|" pass, so a caller that cannot use an empty
  // match has to ask matches_empty.
  if (text.empty()) throw PatternError(0, "empty pattern");
  return Parser(text, definitions, 0).parse_top();
}

}  // namespace lex
