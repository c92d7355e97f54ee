/*
 * Scans an answer once from left to right and replaces mask codes, in strict or loosely written
 * form, with the values of the given items. A lookup is built first, holding the known code
 * prefixes and a map from prefix and number to the item. At each position the matcher tries those
 * prefixes; a match with an item inserts its value and refits a suffix behind it, and a match
 * without one is reported and copied unchanged. Where no prefix matches, a strictly written code
 * of an unknown category is still reported, and otherwise one character is copied.
 */
#include "masking/answer_restoring.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "core/category.h"
#include "core/mask_code.h"
#include "masking/turkish_suffix.h"
#include "text/unicode.h"

namespace korvelin::masking {
namespace {

// Nine digits give at most 999999999, which fits an unsigned long of 32 bits, so std::stoul cannot
// run out of range.
constexpr std::size_t kMaxNumberDigits = 9;

// The underscore is excluded because here it joins the parts of a code or emphasises it, and must
// not count as part of a word.
bool is_letter_or_digit(char32_t c) {
  return c != U'_' && text::is_word_char(c);
}
// ASCII digits alone, so the digits can later be narrowed to a char string without loss.
bool is_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
bool is_capital(char32_t c) {
  return c >= U'A' && c <= U'Z';
}
bool is_apostrophe(char32_t c) {
  return c == U'\'' || c == U'\u2019' || c == U'\u2018' || c == U'\u02BC';
}
// Line breaks are left out because skip_gap counts them separately.
bool is_blank(char32_t c) {
  return c == U' ' || c == U'\t';
}

// The capital of the code alphabet that a letter written by a tool stands
// for: lower case, and the Turkish letters that "correct" KISI to KİŞİ.
char32_t code_letter(char32_t c) {
  switch (c) {
    case U'ı':
    case U'i':
    case U'İ':
      return U'I';
    case U'ş':
    case U'Ş':
      return U'S';
    case U'ğ':
    case U'Ğ':
      return U'G';
    case U'ü':
    case U'Ü':
      return U'U';
    case U'ö':
    case U'Ö':
      return U'O';
    case U'ç':
    case U'Ç':
      return U'C';
    default:
      break;
  }
  if (c >= U'a' && c <= U'z')
    return c - U'a' + U'A';
  return c;
}
// Rejects the lower-case letters that code_letter would raise. Anything else passes, including
// digits and İ, so "KİŞİ" still counts as written in capitals.
bool is_upper_form(char32_t c) {
  return !(c >= U'a' && c <= U'z') && c != U'ı' && c != U'i' && c != U'ş' && c != U'ğ' &&
         c != U'ü' && c != U'ö' && c != U'ç';
}

struct Prefix {
  std::u32string code;                // "KURUM_VEYA_ADRES"
  std::vector<std::u32string> parts;  // "KURUM", "VEYA", "ADRES"
};

struct Match {
  std::size_t end = 0;  // of the code span
  std::size_t prefix = 0;
  std::size_t number = 0;
};

// Holds a view of the text and a reference to the prefixes, so both must outlive it. The matching
// methods take positions and change no state.
class Matcher {
 public:
  Matcher(std::u32string_view text, const std::vector<Prefix>& prefixes)
      : text_(text), prefixes_(prefixes) {}

  std::optional<Match> at(std::size_t begin) const {
    std::size_t pos = begin;
    const bool open = opening(pos);
    // An opening bracket sets the code apart by itself, so "x[KISI_001]" matches, whereas
    // "xKISI_001" does not.
    if (!open && !free_start(begin))
      return std::nullopt;
    if (open)
      skip_gap(pos);
    // The first prefix that matches together with its number wins, which is why the list must be
    // sorted longest first. Each try starts from fresh copies, because prefix() may have moved
    // them before it fails.
    for (std::size_t p = 0; p < prefixes_.size(); ++p) {
      std::size_t q = pos;
      bool weak = false;
      bool capitals = true;
      if (!prefix(prefixes_[p], q, weak, capitals))
        continue;
      if (auto m = rest(q, open, weak, capitals)) {
        m->prefix = p;
        return m;
      }
    }
    return std::nullopt;
  }

  // "[", capitals, digits and underscores, "_", three or more digits, "]":
  // a code of a category this program does not know (or a typo of one).
  std::optional<std::size_t> strict_code_end(std::size_t begin) const {
    if (begin + 1 >= text_.size() || text_[begin] != U'[' || !is_capital(text_[begin + 1]))
      return std::nullopt;
    std::size_t j = begin + 1;
    while (j < text_.size() && (is_capital(text_[j]) || is_digit(text_[j]) || text_[j] == U'_'))
      ++j;
    if (j >= text_.size() || text_[j] != U']')
      return std::nullopt;
    // Steps back over the digits before "]". The loop needs no lower bound, since the character
    // after "[" is known to be a capital. In "[ABC_0123]" it stops right behind the underscore
    // with four digits counted.
    std::size_t k = j;
    while (is_digit(text_[k - 1]))
      --k;
    if (j - k < kMaskNumberMinDigits || text_[k - 1] != U'_')
      return std::nullopt;
    return j + 1;
  }

 private:
  // Reads past the end give NUL, which is no letter, digit, bracket or separator, so the lookahead
  // elsewhere needs no bounds checks.
  char32_t at_or_nul(std::size_t i) const { return i < text_.size() ? text_[i] : U'\0'; }

  // A letter or digit on either side would make the code part of a longer
  // word (KISIM_1, AKISI_1); so would one behind a joining "_" or "-".
  bool free_side(std::size_t neighbour, bool before) const {
    const char32_t c = at_or_nul(neighbour);
    if (is_letter_or_digit(c))
      return false;
    if (c == U'_' || c == U'-') {
      // At neighbour 0 the subtraction wraps around, but the test below returns before `next` is
      // used. "A-KISI_1" is refused, while "-KISI_1" and "_KISI_1_" are accepted.
      const std::size_t next = before ? neighbour - 1 : neighbour + 1;
      if (before && neighbour == 0)
        return true;
      return !is_letter_or_digit(at_or_nul(next));
    }
    return true;
  }
  bool free_start(std::size_t begin) const { return begin == 0 || free_side(begin - 1, true); }

  // Moves `pos` past "[" or "\[" and leaves it alone when neither is there.
  bool opening(std::size_t& pos) const {
    if (at_or_nul(pos) == U'[') {
      ++pos;
      return true;
    }
    if (at_or_nul(pos) == U'\\' && at_or_nul(pos + 1) == U'[') {
      pos += 2;
      return true;
    }
    return false;
  }

  // Blanks, at most one line break and, where `joins_allowed`, at most one
  // "_" or "-" (either escaped with a backslash). Returns the joins taken.
  int skip_gap(std::size_t& pos, bool joins_allowed = false) const {
    int joins = 0;
    bool line_break = false;
    while (pos < text_.size()) {
      const char32_t c = text_[pos];
      const bool may_join = joins_allowed && joins == 0;
      // A carriage return counts as a blank, so "\r\n" uses up just the one line break allowed.
      if (is_blank(c) || c == U'\r') {
        ++pos;
      } else if (c == U'\n' && !line_break) {
        line_break = true;
        ++pos;
      } else if (may_join && (c == U'_' || c == U'-')) {
        ++joins;
        ++pos;
      } else if (may_join && c == U'\\' &&
                 (at_or_nul(pos + 1) == U'_' || at_or_nul(pos + 1) == U'-')) {
        ++joins;
        pos += 2;
      } else {
        break;
      }
    }
    return joins;
  }

  // Between the words of the prefix and before the number. `weak` tells
  // that only blanks and a line break stood there.
  bool separator(std::size_t& pos, bool& weak) const {
    const std::size_t from = pos;
    // `weak` is set but never reset, so a single gap without a join marks the whole code. An empty
    // gap returns false: "KISI1" is no code.
    if (skip_gap(pos, true) == 0)
      weak = true;
    return pos > from;
  }

  // Compares letter by letter through code_letter, with a separator required between the words.
  // The reference arguments are changed even when the result is false.
  bool prefix(const Prefix& p, std::size_t& pos, bool& weak, bool& capitals) const {
    for (std::size_t w = 0; w < p.parts.size(); ++w) {
      if (w > 0 && !separator(pos, weak))
        return false;
      for (char32_t want : p.parts[w]) {
        const char32_t c = at_or_nul(pos);
        if (code_letter(c) != want)
          return false;
        capitals = capitals && is_upper_form(c);
        ++pos;
        if (at_or_nul(pos) == U'\u0307')  // i̇ as full lower-casing writes İ
          ++pos;
      }
    }
    return true;
  }

  std::optional<Match> rest(std::size_t pos, bool open, bool weak, bool capitals) const {
    if (!separator(pos, weak))
      return std::nullopt;
    const std::size_t digits_from = pos;
    while (pos < text_.size() && is_digit(text_[pos]))
      ++pos;
    const std::size_t digits = pos - digits_from;
    // Refuses a missing number and one too long for std::stoul.
    if (digits == 0 || digits > kMaxNumberDigits)
      return std::nullopt;
    // 3.5 or 1,000 is a quantity, not a code number.
    if ((at_or_nul(pos) == U'.' || at_or_nul(pos) == U',') && is_digit(at_or_nul(pos + 1)))
      return std::nullopt;
    Match m;
    // Leading zeros drop out, so "1", "01" and "001" find the same item.
    m.number = std::stoul(std::string(text_.begin() + digits_from, text_.begin() + pos));
    // Looks for "]" with a copy of the position. In "KISI_001 geldi" the copy passes the blank and
    // finds no bracket, and the match ends at `pos`, leaving the blank in the text.
    std::size_t close = pos;
    skip_gap(close);
    bool closed = false;
    if (at_or_nul(close) == U']') {
      closed = true;
      ++close;
    } else if (at_or_nul(close) == U'\\' && at_or_nul(close + 1) == U']') {
      closed = true;
      close += 2;
    }
    // A closing bracket settles the end, even without an opening one, and is replaced along with
    // the code.
    if (closed) {
      m.end = close;
      return m;
    }
    // Without a closing bracket the number must end the word: "KISI_1a" is refused.
    if (!free_side(pos, false))
      return std::nullopt;
    // Without any bracket, "kişi 2" is ordinary prose: a code written with
    // blanks only must at least be in capitals.
    if (!open && weak && !capitals)
      return std::nullopt;
    m.end = pos;
    return m;
  }

  std::u32string_view text_;
  const std::vector<Prefix>& prefixes_;
};

// "[KISI_001]" -> ("KISI", 1); none when the text is not of that form.
std::optional<std::pair<std::u32string, std::size_t>> parse_mask(std::u32string_view mask) {
  const auto spans = find_mask_codes(mask);
  // The whole mask must be one code; text around it makes the item unusable.
  if (spans.size() != 1 || spans[0] != std::pair<std::size_t, std::size_t>{0, mask.size()})
    return std::nullopt;
  // Cuts at the last underscore, since a category may contain some itself. For "[KISI_001]" the
  // cut is 5 and the size 10, so the digits are the 3 characters from 6 and the code the 4 from 1.
  const std::size_t cut = mask.rfind(U'_');
  const std::u32string_view digits = mask.substr(cut + 1, mask.size() - cut - 2);
  if (digits.size() > kMaxNumberDigits)
    return std::nullopt;
  return std::pair{std::u32string(mask.substr(1, cut - 1)),
                   std::stoul(std::string(digits.begin(), digits.end()))};
}

Prefix make_prefix(std::u32string code) {
  Prefix p{std::move(code), {}};
  std::size_t from = 0;
  for (std::size_t cut = p.code.find(U'_'); cut != std::u32string::npos;
       cut = p.code.find(U'_', from)) {
    p.parts.push_back(p.code.substr(from, cut - from));
    from = cut + 1;
  }
  // What follows the last underscore, or the whole code if it has none.
  p.parts.push_back(p.code.substr(from));
  std::erase_if(p.parts, [](const std::u32string& part) { return part.empty(); });
  return p;
}

std::u32string canonical_code(const std::u32string& prefix, std::size_t number) {
  const std::string digits = padded_number(number);
  return U"[" + prefix + U"_" + std::u32string(digits.begin(), digits.end()) + U"]";
}

// The map keys hold indices into `prefixes`, so that vector must not be reordered once items are
// entered.
struct Lookup {
  std::vector<Prefix> prefixes;  // longest first, so KURUM_VEYA_ADRES wins over KURUM
  std::map<std::pair<std::size_t, std::size_t>, std::size_t> items;  // (prefix, number) -> item
};

Lookup make_lookup(const std::vector<RestoreItem>& items) {
  // Starts with the categories of the table, whether or not an item uses them, so that a loosely
  // written code without an item is recognised and reported too.
  std::vector<std::u32string> codes;
  for (const auto& row : kCategoryTable)
    codes.emplace_back(row.code.begin(), row.code.end());
  // Runs parallel to `items`, with an empty entry for a mask that cannot be parsed.
  std::vector<std::optional<std::pair<std::u32string, std::size_t>>> parsed;
  for (const auto& item : items) {
    parsed.push_back(parse_mask(item.mask));
    if (parsed.back() && std::find(codes.begin(), codes.end(), parsed.back()->first) == codes.end())
      codes.push_back(parsed.back()->first);
  }
  // Has to happen before the loop below turns codes into indices.
  std::stable_sort(codes.begin(), codes.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  Lookup lookup;
  for (auto& code : codes)
    lookup.prefixes.push_back(make_prefix(std::move(code)));
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A blank value is skipped before it can claim its code, so a later item with the same code
    // and a real value still counts.
    if (!parsed[i] || text::strip(items[i].value).empty())
      continue;
    std::size_t p = 0;
    // Needs no end check: each parsed code was found in `codes` or added to it above.
    while (lookup.prefixes[p].code != parsed[i]->first)
      ++p;
    // Leaves an existing entry as it is, so the first item wins.
    lookup.items.try_emplace({p, parsed[i]->second}, i);
  }
  return lookup;
}

// After a code: Markdown emphasis or a backtick that closes around it, an
// apostrophe, and the letters of the suffix. Returns where the letters begin
// and end, or none.
std::optional<std::pair<std::size_t, std::size_t>> suffix_after(std::u32string_view text,
                                                                std::size_t pos) {
  std::size_t marks = 0;
  // Up to three marks are passed, which covers "KISI_001**'nin" after bold text.
  while (pos < text.size() && marks < 3 &&
         (text[pos] == U'*' || text[pos] == U'_' || text[pos] == U'`')) {
    ++pos;
    ++marks;
  }
  if (pos >= text.size() || !is_apostrophe(text[pos]))
    return std::nullopt;
  const std::size_t from = ++pos;
  while (pos < text.size() && is_letter_or_digit(text[pos]) && !is_digit(text[pos]))
    ++pos;
  // An apostrophe with no letter behind it is more likely a closing quote and is left for the main
  // loop to copy.
  if (pos == from)
    return std::nullopt;
  return std::pair{from, pos};
}

}  // namespace

AnswerRestoration restore_answer(std::u32string_view answer,
                                 const std::vector<RestoreItem>& items) {
  const Lookup lookup = make_lookup(items);
  const Matcher matcher(answer, lookup.prefixes);
  AnswerRestoration result;
  result.text.reserve(answer.size() + answer.size() / 8);
  std::set<std::size_t> entities;
  std::set<std::u32string> unknown;
  auto note_unknown = [&](std::u32string code) {
    // The set filters repeats while the vector keeps the order of first appearance. insert()
    // copies the code, so it can still be moved afterwards.
    if (unknown.insert(code).second)
      result.unknown_codes.push_back(std::move(code));
  };

  std::size_t i = 0;
  while (i < answer.size()) {
    const std::optional<Match> m = matcher.at(i);
    if (!m) {
      // Tried after the matcher, so known categories are handled in their loose forms first.
      if (const auto end = matcher.strict_code_end(i)) {
        note_unknown(std::u32string(answer.substr(i, *end - i)));
        result.text.append(answer.substr(i, *end - i));
        i = *end;
      } else {
        result.text.push_back(answer[i++]);
      }
      continue;
    }
    const auto found = lookup.items.find({m->prefix, m->number});
    if (found == lookup.items.end()) {
      // The list gets the canonical form, so "kisi_9" and "[KISI_009]" are reported once, while
      // the text keeps what was written.
      note_unknown(canonical_code(lookup.prefixes[m->prefix].code, m->number));
      result.text.append(answer.substr(i, m->end - i));
      i = m->end;
      continue;
    }
    const RestoreItem& item = items[found->second];
    // Offsets are taken in the restored text, and the span covers the value without any suffix.
    const std::size_t value_begin = result.text.size();
    result.text += item.value;
    result.spans.push_back({value_begin, result.text.size(), item.mask});
    ++result.restored_codes;
    // Stores item indices, so repeated codes raise restored_codes but count as one entity.
    entities.insert(found->second);
    i = m->end;
    if (const auto suffix = suffix_after(answer, i)) {
      // Without a known ending, or when the suffix cannot be fitted, the letters go in as the
      // answer wrote them.
      const auto ending = spoken_ending(item.value);
      const std::u32string_view written =
          answer.substr(suffix->first, suffix->second - suffix->first);
      const auto fitted = ending ? reharmonise_suffix(written, *ending) : std::nullopt;
      // Copies the emphasis marks and the apostrophe between code and suffix unchanged.
      result.text.append(answer.substr(i, suffix->first - i));
      result.text += fitted ? std::u32string_view(*fitted) : written;
      i = suffix->second;
    }
  }
  result.restored_entities = entities.size();
  return result;
}

}  // namespace korvelin::masking
