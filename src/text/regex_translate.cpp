#include "text/regex_translate.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

#include "core/error.h"

namespace korvelin::text {
namespace {

// ---------------------------------------------------------------------------
// Code-point sets as sorted, merged, inclusive ranges.

using Range = std::pair<char32_t, char32_t>;
using Ranges = std::vector<Range>;

Ranges normalised(Ranges r) {
  std::sort(r.begin(), r.end());
  Ranges out;
  for (const Range& x : r) {
    if (!out.empty() && x.first <= out.back().second + 1) {
      out.back().second = std::max(out.back().second, x.second);
    } else {
      out.push_back(x);
    }
  }
  return out;
}

bool contains(const Ranges& r, char32_t c) {
  auto it = std::upper_bound(r.begin(), r.end(), c,
                             [](char32_t v, const Range& x) { return v < x.first; });
  return it != r.begin() && std::prev(it)->second >= c;
}

Ranges complement(const Ranges& r) {
  Ranges out;
  char32_t next = 0;
  for (const Range& x : r) {
    if (x.first > next)
      out.emplace_back(next, x.first - 1);
    next = x.second + 1;
  }
  if (next <= 0x10FFFF)
    out.emplace_back(next, 0x10FFFF);
  return out;
}

// The whitespace of the system's rules (the same set as text::is_space).
const Ranges& space_ranges() {
  static const Ranges r = {{0x09, 0x0D},     {0x1C, 0x20},     {0x85, 0x85},     {0xA0, 0xA0},
                           {0x1680, 0x1680}, {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F},
                           {0x205F, 0x205F}, {0x3000, 0x3000}};
  return r;
}

// The decimal digits (general category Nd) of Unicode 14.0, the version of the reference
// engine. Written out as ranges rather than \p{Nd} so that PCRE2 can work out which
// characters a match may start with and skip the others quickly.
const Ranges& digit_ranges() {
  static const Ranges r = [] {
    Ranges out;
    const UVersionInfo newest = {14, 0, 0, 0};
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
      if (u_charType(c) != U_DECIMAL_DIGIT_NUMBER)
        continue;
      UVersionInfo age;
      u_charAge(c, age);
      if (std::memcmp(age, newest, sizeof age) > 0)
        continue;
      out.emplace_back(static_cast<char32_t>(c), static_cast<char32_t>(c));
    }
    return normalised(std::move(out));
  }();
  return r;
}

// ---------------------------------------------------------------------------
// Case data. Matching ignores case the way the reference engine does: a text
// character matches when its simple lower-case mapping is one of the
// lower-case forms of the pattern's letters, where lower-case letters that
// share an upper-case form (i and dotless ı, s and long ſ, ...) count as one.

// Groups of lower-case letters that share an upper-case form.
constexpr std::array<std::array<char32_t, 3>, 24> kSharedUpper = {{
    {0x0069, 0x0131, 0}, {0x0073, 0x017F, 0}, {0x00B5, 0x03BC, 0},      {0x0345, 0x03B9, 0x1FBE},
    {0x0390, 0x1FD3, 0}, {0x03B0, 0x1FE3, 0}, {0x03B2, 0x03D0, 0},      {0x03B5, 0x03F5, 0},
    {0x03B8, 0x03D1, 0}, {0x03BA, 0x03F0, 0}, {0x03C0, 0x03D6, 0},      {0x03C1, 0x03F1, 0},
    {0x03C2, 0x03C3, 0}, {0x03C6, 0x03D5, 0}, {0x0432, 0x1C80, 0},      {0x0434, 0x1C81, 0},
    {0x043E, 0x1C82, 0}, {0x0441, 0x1C83, 0}, {0x0442, 0x1C84, 0x1C85}, {0x044A, 0x1C86, 0},
    {0x0463, 0x1C87, 0}, {0x1C88, 0xA64B, 0}, {0x1E61, 0x1E9B, 0},      {0xFB05, 0xFB06, 0},
}};

struct CaseData {
  // Every code point whose simple lower-case mapping differs from itself, with that mapping.
  std::vector<Range> lowered;  // (c, lower(c)), sorted by c
  // Every code point that has a case: lower(c) != c or upper(c) != c. Sorted.
  std::vector<char32_t> cased;
  std::unordered_map<char32_t, std::vector<char32_t>> shared_upper;
  // For each lower-case form, the other code points that lower-case to it.
  std::unordered_map<char32_t, std::vector<char32_t>> lowering_to;

  static const CaseData& get() {
    static const CaseData data = build();
    return data;
  }

 private:
  static CaseData build() {
    CaseData d;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
      const UChar32 lo = u_tolower(c);
      if (lo != c)
        d.lowered.emplace_back(static_cast<char32_t>(c), static_cast<char32_t>(lo));
      // A letter whose upper case is longer than one character (ß, ŉ, ΐ) has a case too.
      if (lo != c || u_toupper(c) != c || u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_UPPERCASED)) {
        d.cased.push_back(static_cast<char32_t>(c));
      }
    }
    for (const Range& p : d.lowered)
      d.lowering_to[p.second].push_back(p.first);
    for (const auto& group : kSharedUpper) {
      for (char32_t a : group) {
        if (a == 0)
          continue;
        for (char32_t b : group) {
          if (b != 0 && b != a)
            d.shared_upper[a].push_back(b);
        }
      }
    }
    return d;
  }
};

char32_t simple_lower(char32_t c) {
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

bool has_cased_member(const Ranges& r) {
  const auto& cased = CaseData::get().cased;
  for (const Range& x : r) {
    auto it = std::lower_bound(cased.begin(), cased.end(), x.first);
    if (it != cased.end() && *it <= x.second)
      return true;
  }
  return false;
}

// Every character that matches the set `r` when case is ignored.
std::size_t point_count(const Ranges& r) {
  std::size_t n = 0;
  for (const Range& x : r)
    n += x.second - x.first + 1;
  return n;
}

// The characters whose lower-case form is one of the case forms of `c`.
void add_equivalents(char32_t c, Ranges& out) {
  const CaseData& cd = CaseData::get();
  const char32_t lo = simple_lower(c);
  std::vector<char32_t> forms = {lo};
  if (auto it = cd.shared_upper.find(lo); it != cd.shared_upper.end())
    forms.insert(forms.end(), it->second.begin(), it->second.end());
  for (char32_t m : forms) {
    out.emplace_back(m, m);
    if (auto it = cd.lowering_to.find(m); it != cd.lowering_to.end()) {
      for (char32_t x : it->second)
        out.emplace_back(x, x);
    }
  }
}

Ranges fold_case(const Ranges& r) {
  if (!has_cased_member(r))
    return r;
  const CaseData& cd = CaseData::get();
  if (point_count(r) <= 256) {
    // A few letters, as in most patterns: the union of each one's equivalents.
    Ranges out = r;
    for (const Range& x : r) {
      for (char32_t c = x.first; c <= x.second; ++c)
        add_equivalents(c, out);
    }
    return normalised(std::move(out));
  }
  // The lower-case forms of the members: the members that are their own
  // lower case (implicitly, through `r`) and the explicit list `extra`.
  std::vector<char32_t> extra;
  for (const Range& p : cd.lowered) {
    if (contains(r, p.first))
      extra.push_back(p.second);
  }
  auto in_lowered_base = [&](char32_t m) {
    return (contains(r, m) && simple_lower(m) == m) ||
           std::find(extra.begin(), extra.end(), m) != extra.end();
  };
  std::vector<char32_t> shared;
  for (const auto& [k, others] : cd.shared_upper) {
    if (in_lowered_base(k))
      shared.insert(shared.end(), others.begin(), others.end());
  }
  extra.insert(extra.end(), shared.begin(), shared.end());
  std::sort(extra.begin(), extra.end());
  extra.erase(std::unique(extra.begin(), extra.end()), extra.end());
  auto in_lset = [&](char32_t m) {
    return (contains(r, m) && simple_lower(m) == m) ||
           std::binary_search(extra.begin(), extra.end(), m);
  };
  Ranges out = r;
  for (char32_t m : extra)
    out.emplace_back(m, m);
  for (const Range& p : cd.lowered) {
    if (in_lset(p.second))
      out.emplace_back(p.first, p.first);
  }
  return normalised(std::move(out));
}

bool is_cased(char32_t c) {
  const auto& cased = CaseData::get().cased;
  return std::binary_search(cased.begin(), cased.end(), c);
}

// ---------------------------------------------------------------------------
// Emitting PCRE2 pattern text.

const std::u32string kWordClass = U"[\\p{L}\\p{N}_]";
const std::u32string kNotWordClass = U"[^\\p{L}\\p{N}_]";

void append_hex(std::u32string& out, char32_t c) {
  static const char32_t* digits = U"0123456789abcdef";
  out += U"\\x{";
  char32_t buf[8];
  int n = 0;
  do {
    buf[n++] = digits[c & 0xF];
    c >>= 4;
  } while (c != 0);
  while (n > 0)
    out.push_back(buf[--n]);
  out.push_back(U'}');
}

void append_char(std::u32string& out, char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) {
    out.push_back(c);
  } else {
    append_hex(out, c);
  }
}

void append_ranges(std::u32string& out, const Ranges& r) {
  for (const Range& x : r) {
    append_char(out, x.first);
    if (x.second != x.first) {
      if (x.second != x.first + 1)
        out.push_back(U'-');
      append_char(out, x.second);
    }
  }
}

// A set of characters as one item. PCRE2 10.42's JIT turns a two-character class into a
// caseless comparison and gets that wrong for some scripts outside the BMP (Old Hungarian,
// Medefaidrin), so such a pair is written as an alternation.
void append_set(std::u32string& out, const Ranges& r) {
  if (r.size() == 1 && r[0].first == r[0].second) {
    append_char(out, r[0].first);
    return;
  }
  if (r.size() == 2 && r[0].first == r[0].second && r[1].first == r[1].second &&
      r[1].first > 0xFFFF) {
    out += U"(?:";
    append_char(out, r[0].first);
    out.push_back(U'|');
    append_char(out, r[1].first);
    out.push_back(U')');
    return;
  }
  out.push_back(U'[');
  append_ranges(out, r);
  out.push_back(U']');
}

std::u32string ranges_class(const Ranges& r, bool negated) {
  std::u32string out = negated ? U"[^" : U"[";
  append_ranges(out, r);
  out.push_back(U']');
  return out;
}

std::u32string space_class(bool negated) {
  return ranges_class(space_ranges(), negated);
}

// \b (or \B when negated) as look-arounds over the word class. When the character before
// or after is known to be a word character (the \b of \b\d), one look-around is enough, and
// a pattern that starts with a look-behind still lets PCRE2 skip to its possible first
// characters.
std::u32string boundary(bool negated, bool word_before, bool word_after) {
  const std::u32string& w = kWordClass;
  if (word_before && word_after)
    return negated ? U"" : U"(?!)";
  if (word_before)
    return (negated ? U"(?=" : U"(?!") + w + U")";
  if (word_after)
    return (negated ? U"(?<=" : U"(?<!") + w + U")";
  if (!negated)
    return U"(?:(?<=" + w + U")(?!" + w + U")|(?<!" + w + U")(?=" + w + U"))";
  // Like the reference engine, \B never matches in an empty text.
  return U"(?!\\A\\z)(?:(?<=" + w + U")(?=" + w + U")|(?<!" + w + U")(?!" + w + U"))";
}

// A bracketed class while it is parsed: explicit members plus the classes \d, \w, \s.
struct ClassItems {
  Ranges members;
  bool digit = false, not_digit = false;
  bool word = false, not_word = false;
  bool space = false, not_space = false;
};

[[noreturn]] void fail(std::u32string_view pattern, std::size_t pos, const std::string& what) {
  (void)pattern;
  throw Error(ErrorKind::regex, what + " at position " + std::to_string(pos));
}

class Translator {
 public:
  Translator(std::u32string_view pattern, RegexFlags flags) : p_(pattern), flags_(flags) {}

  std::u32string run() {
    parse_alternation();
    if (i_ < p_.size())
      fail(p_, i_, "unbalanced parenthesis");
    return std::move(out_);
  }

 private:
  enum class Atom { None, Assertion, Repeatable };

  bool at_end() const { return i_ >= p_.size(); }
  char32_t peek(std::size_t ahead = 0) const {
    return i_ + ahead < p_.size() ? p_[i_ + ahead] : char32_t{0};
  }
  bool has(std::size_t ahead) const { return i_ + ahead < p_.size(); }

  void parse_alternation() {
    parse_sequence();
    while (!at_end() && peek() == U'|') {
      ++i_;
      out_.push_back(U'|');
      parse_sequence();
    }
  }

  void parse_sequence() {
    last_word_ = false;
    while (!at_end() && peek() != U'|' && peek() != U')') {
      const std::size_t atom_pos = i_;
      atom_word_ = false;
      const Atom kind = parse_atom();
      if (kind == Atom::None)
        continue;
      quantifier_min_ = 1;
      if (parse_quantifier(kind, atom_pos) && !at_end() && starts_quantifier()) {
        fail(p_, i_, "multiple repeat");
      }
      // An assertion consumes nothing: the character before the position stays the same.
      if (kind != Atom::Assertion)
        last_word_ = atom_word_ && quantifier_min_ > 0;
    }
    last_word_ = false;
  }

  // Whether a character that surely is a word character comes next: \d, \w or a plain letter
  // or digit, not made optional by its quantifier. Errs on the side of "no".
  bool next_atom_is_word() const {
    std::size_t j = i_;
    if (j + 1 < p_.size() && p_[j] == U'\\' && (p_[j + 1] == U'd' || p_[j + 1] == U'w')) {
      j += 2;
    } else if (j < p_.size() && is_plain_word_literal(p_[j])) {
      j += 1;
    } else {
      return false;
    }
    if (j >= p_.size())
      return true;
    if (p_[j] == U'?' || p_[j] == U'*')
      return false;
    if (p_[j] == U'{')
      return j + 1 < p_.size() && p_[j + 1] >= U'1' && p_[j + 1] <= U'9';
    return true;
  }

  // A letter or digit of the Latin scripts, written as itself; its case variants under
  // ignore_case are letters too.
  static bool is_plain_word_literal(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
           c == U'_' || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
  }

  bool starts_quantifier() {
    const char32_t c = peek();
    if (c == U'*' || c == U'+' || c == U'?')
      return true;
    if (c == U'{') {
      std::size_t save = i_;
      auto q = read_braces();
      i_ = save;
      return q.has_value();
    }
    return false;
  }

  // {m}, {m,}, {,n}, {m,n}; nullopt (position unchanged) when the brace is a plain character.
  std::optional<std::pair<std::size_t, std::optional<std::size_t>>> read_braces() {
    const std::size_t save = i_;
    ++i_;  // '{'
    auto read_number = [&]() -> std::optional<std::size_t> {
      std::size_t start = i_;
      std::size_t v = 0;
      while (!at_end() && peek() >= U'0' && peek() <= U'9') {
        v = v * 10 + (peek() - U'0');
        if (v > 65535)
          fail(p_, start, "repeat count too large");
        ++i_;
      }
      if (i_ == start)
        return std::nullopt;
      return v;
    };
    auto lo = read_number();
    std::optional<std::size_t> hi;
    if (!at_end() && peek() == U',') {
      ++i_;
      hi = read_number();
      if (!at_end() && peek() == U'}') {
        ++i_;
        const std::size_t m = lo.value_or(0);
        if (hi && *hi < m)
          fail(p_, save, "min repeat greater than max repeat");
        return std::make_pair(m, hi);
      }
    } else if (lo && !at_end() && peek() == U'}') {
      ++i_;
      return std::make_pair(*lo, lo);
    }
    i_ = save;
    return std::nullopt;
  }

  bool parse_quantifier(Atom kind, std::size_t atom_pos) {
    if (at_end())
      return false;
    const char32_t c = peek();
    std::u32string q;
    if (c == U'*' || c == U'+' || c == U'?') {
      q.push_back(c);
      quantifier_min_ = c == U'+' ? 1 : 0;
      ++i_;
    } else if (c == U'{') {
      auto braces = read_braces();
      if (!braces)
        return false;
      quantifier_min_ = braces->first;
      q = U"{" + number(braces->first);
      if (!braces->second || *braces->second != braces->first) {
        q += U",";
        if (braces->second)
          q += number(*braces->second);
      }
      q += U"}";
    } else {
      return false;
    }
    if (kind == Atom::Assertion)
      fail(p_, atom_pos, "nothing to repeat");
    if (!at_end() && (peek() == U'?' || peek() == U'+')) {
      q.push_back(peek());
      ++i_;
    }
    out_ += q;
    return true;
  }

  static std::u32string number(std::size_t v) {
    std::u32string s;
    for (char ch : std::to_string(v))
      s.push_back(static_cast<char32_t>(ch));
    return s;
  }

  Atom parse_atom() {
    const char32_t c = peek();
    switch (c) {
      case U'(':
        return parse_group();
      case U'[':
        parse_class();
        return Atom::Repeatable;
      case U'.':
        ++i_;
        out_ += flags_.dot_all ? U"\\p{Any}" : U"[^\\n]";
        return Atom::Repeatable;
      case U'^':
        ++i_;
        out_ += U"^";
        return Atom::Assertion;
      case U'$':
        ++i_;
        out_ += U"$";
        return Atom::Assertion;
      case U'\\':
        return parse_escape();
      case U'*':
      case U'+':
      case U'?':
        fail(p_, i_, "nothing to repeat");
      case U'{':
        if (starts_quantifier())
          fail(p_, i_, "nothing to repeat");
        ++i_;
        emit_literal(U'{');
        return Atom::Repeatable;
      default:
        ++i_;
        emit_literal(c);
        atom_word_ = is_plain_word_literal(c);
        return Atom::Repeatable;
    }
  }

  Atom parse_group() {
    const std::size_t open = i_;
    ++i_;  // '('
    Atom kind = Atom::Repeatable;
    if (peek() == U'?') {
      const char32_t k = peek(1);
      if (k == U':' || k == U'=' || k == U'!' || k == U'>') {
        out_ += U"(?";
        out_.push_back(k);
        i_ += 2;
      } else if (k == U'<' && (peek(2) == U'=' || peek(2) == U'!')) {
        out_ += U"(?<";
        out_.push_back(peek(2));
        i_ += 3;
      } else if (k == U'#') {
        while (!at_end() && peek() != U')')
          ++i_;
        if (at_end())
          fail(p_, open, "missing ), unterminated comment");
        ++i_;
        return Atom::None;
      } else if (k == U'P' && peek(2) == U'<') {
        i_ += 3;
        out_ += U"(?<" + read_name(U'>') + U">";
      } else if (k == U'P' && peek(2) == U'=') {
        if (flags_.ignore_case)
          fail(p_, open, "back references are not supported with ignore_case");
        i_ += 3;
        out_ += U"\\k<" + read_name(U')') + U">";
        return Atom::Repeatable;
      } else {
        fail(p_, open, "unsupported group or inline flag");
      }
    } else {
      out_ += U"(";
    }
    parse_alternation();
    if (at_end() || peek() != U')')
      fail(p_, open, "missing ), unterminated subpattern");
    ++i_;
    out_ += U")";
    return kind;
  }

  std::u32string read_name(char32_t terminator) {
    const std::size_t start = i_;
    std::u32string name;
    while (!at_end() && peek() != terminator) {
      const char32_t ch = peek();
      const bool ok = (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z') || ch == U'_' ||
                      (ch >= U'0' && ch <= U'9' && !name.empty());
      if (!ok)
        fail(p_, i_, "bad character in group name");
      name.push_back(ch);
      ++i_;
    }
    if (at_end() || name.empty())
      fail(p_, start, "missing group name");
    ++i_;
    return name;
  }

  static bool is_hex(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
  }
  static char32_t hex_value(char32_t c) {
    if (c <= U'9')
      return c - U'0';
    if (c >= U'a')
      return c - U'a' + 10;
    return c - U'A' + 10;
  }

  char32_t read_hex(std::size_t digits, std::size_t esc_pos) {
    char32_t v = 0;
    for (std::size_t k = 0; k < digits; ++k) {
      if (at_end() || !is_hex(peek()))
        fail(p_, esc_pos, "incomplete escape");
      v = v * 16 + hex_value(peek());
      ++i_;
    }
    if (v > 0x10FFFF)
      fail(p_, esc_pos, "bad escape (value above U+10FFFF)");
    return v;
  }

  // Escapes that stand for one character, shared by classes and the outside.
  // `c` is the letter after the backslash, already consumed.
  std::optional<char32_t> simple_escape(char32_t c, std::size_t esc_pos) {
    switch (c) {
      case U'n':
        return U'\n';
      case U't':
        return U'\t';
      case U'r':
        return U'\r';
      case U'f':
        return U'\f';
      case U'v':
        return U'\v';
      case U'a':
        return U'\a';
      case U'x':
        return read_hex(2, esc_pos);
      case U'u':
        return read_hex(4, esc_pos);
      case U'U':
        return read_hex(8, esc_pos);
      default:
        break;
    }
    if (c == U'0' || (c >= U'1' && c <= U'7')) {
      // An octal escape: \0 with up to two more digits, or three octal digits.
      char32_t v = c - U'0';
      std::size_t max_more = 2;
      std::size_t more = 0;
      while (more < max_more && !at_end() && peek() >= U'0' && peek() <= U'7') {
        v = v * 8 + (peek() - U'0');
        ++i_;
        ++more;
      }
      if (c != U'0' && more < 2)
        return std::nullopt;  // a back reference, not octal
      if (v > 0377)
        fail(p_, esc_pos, "octal escape value outside of range 0-0o377");
      return v;
    }
    if (c < 0x80 &&
        ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))) {
      return std::nullopt;
    }
    return c;  // an escaped punctuation mark or non-ASCII character stands for itself
  }

  Atom parse_escape() {
    const std::size_t esc_pos = i_;
    ++i_;
    if (at_end())
      fail(p_, esc_pos, "bad escape (end of pattern)");
    const char32_t c = peek();
    ++i_;
    switch (c) {
      case U'd':
        out_ += ranges_class(digit_ranges(), false);
        atom_word_ = true;
        return Atom::Repeatable;
      case U'D':
        out_ += ranges_class(digit_ranges(), true);
        return Atom::Repeatable;
      case U's':
        out_ += space_class(false);
        return Atom::Repeatable;
      case U'S':
        out_ += space_class(true);
        return Atom::Repeatable;
      case U'w':
        out_ += kWordClass;
        atom_word_ = true;
        return Atom::Repeatable;
      case U'W':
        out_ += kNotWordClass;
        return Atom::Repeatable;
      case U'b':
      case U'B':
        out_ += boundary(c == U'B', last_word_, next_atom_is_word());
        return Atom::Assertion;
      case U'A':
        out_ += U"\\A";
        return Atom::Assertion;
      case U'Z':
        out_ += U"\\z";
        return Atom::Assertion;
      default:
        break;
    }
    const std::size_t after_letter = i_;
    if (auto ch = simple_escape(c, esc_pos)) {
      emit_literal(*ch);
      return Atom::Repeatable;
    }
    i_ = after_letter;
    if (c >= U'1' && c <= U'9') {
      std::size_t n = c - U'0';
      if (!at_end() && peek() >= U'0' && peek() <= U'9') {
        n = n * 10 + (peek() - U'0');
        ++i_;
      }
      if (flags_.ignore_case)
        fail(p_, esc_pos, "back references are not supported with ignore_case");
      out_ += U"\\g{" + number(n) + U"}";
      return Atom::Repeatable;
    }
    fail(p_, esc_pos, "bad escape");
  }

  void parse_class() {
    const std::size_t open = i_;
    ++i_;  // '['
    bool negated = false;
    if (peek() == U'^' && has(0)) {
      negated = true;
      ++i_;
    }
    ClassItems items;
    bool first = true;
    for (;;) {
      if (at_end())
        fail(p_, open, "unterminated character set");
      if (peek() == U']' && !first) {
        ++i_;
        break;
      }
      first = false;
      const std::size_t item_pos = i_;
      std::optional<char32_t> lo = class_item(items);
      if (!lo && peek() == U'-' && has(1) && peek(1) != U']') {
        fail(p_, item_pos, "bad character range");
      }
      if (lo && peek() == U'-' && has(1) && peek(1) != U']') {
        ++i_;  // '-'
        std::optional<char32_t> hi = class_item(items);
        if (!hi)
          fail(p_, item_pos, "bad character range");
        if (*hi < *lo)
          fail(p_, item_pos, "bad character range");
        items.members.emplace_back(*lo, *hi);
      } else if (lo) {
        items.members.emplace_back(*lo, *lo);
      }
    }
    emit_class(items, negated);
  }

  // One class item: returns the character, or nullopt after recording a class escape.
  std::optional<char32_t> class_item(ClassItems& items) {
    const char32_t c = peek();
    if (c != U'\\') {
      ++i_;
      return c;
    }
    const std::size_t esc_pos = i_;
    ++i_;
    if (at_end())
      fail(p_, esc_pos, "bad escape (end of pattern)");
    const char32_t e = peek();
    ++i_;
    switch (e) {
      case U'd':
        items.digit = true;
        return std::nullopt;
      case U'D':
        items.not_digit = true;
        return std::nullopt;
      case U'w':
        items.word = true;
        return std::nullopt;
      case U'W':
        items.not_word = true;
        return std::nullopt;
      case U's':
        items.space = true;
        return std::nullopt;
      case U'S':
        items.not_space = true;
        return std::nullopt;
      case U'b':
        return U'\b';
      default:
        break;
    }
    if (auto ch = simple_escape(e, esc_pos))
      return *ch;
    fail(p_, esc_pos, "bad escape");
  }

  void emit_class(const ClassItems& items, bool negated) {
    Ranges members = normalised(items.members);
    if (flags_.ignore_case)
      members = fold_case(members);
    if (items.space)
      members.insert(members.end(), space_ranges().begin(), space_ranges().end());
    if (items.not_space) {
      const Ranges rest = complement(space_ranges());
      members.insert(members.end(), rest.begin(), rest.end());
    }
    if (items.digit)
      members.insert(members.end(), digit_ranges().begin(), digit_ranges().end());
    if (items.not_digit) {
      const Ranges rest = complement(digit_ranges());
      members.insert(members.end(), rest.begin(), rest.end());
    }
    members = normalised(std::move(members));
    std::u32string body;
    append_ranges(body, members);
    if (items.word)
      body += U"\\p{L}\\p{N}_";
    if (!items.not_word) {
      if (body.empty()) {
        // [] cannot be written in PCRE2; an empty set matches nothing, its negation everything.
        out_ += negated ? U"\\p{Any}" : U"(?!)";
        return;
      }
      if (!negated && !items.word) {
        append_set(out_, members);
        return;
      }
      out_ += negated ? U"[^" : U"[";
      out_ += body;
      out_ += U"]";
      return;
    }
    // \W inside a class is a complement that PCRE2 cannot list beside other members.
    if (!negated) {
      out_ += body.empty() ? kNotWordClass : U"(?:[" + body + U"]|" + kNotWordClass + U")";
    } else {
      out_ += body.empty() ? kWordClass : U"(?:(?![" + body + U"])" + kWordClass + U")";
    }
  }

  void emit_literal(char32_t c) {
    if (flags_.ignore_case && is_cased(c)) {
      append_set(out_, fold_case({{c, c}}));
      return;
    }
    append_char(out_, c);
  }

  std::u32string_view p_;
  RegexFlags flags_;
  std::size_t i_ = 0;
  std::u32string out_;
  bool atom_word_ = false;  // the atom just parsed matches one word character
  bool last_word_ = false;  // the character before the current position is a word character
  std::size_t quantifier_min_ = 1;
};

}  // namespace

std::u32string translate_pattern(std::u32string_view pattern, RegexFlags flags) {
  return Translator(pattern, flags).run();
}

std::vector<char32_t> case_equivalents(char32_t c) {
  std::vector<char32_t> out;
  if (!is_cased(c))
    return {c};
  for (const Range& r : fold_case({{c, c}})) {
    for (char32_t x = r.first; x <= r.second; ++x)
      out.push_back(x);
  }
  return out;
}

}  // namespace korvelin::text
