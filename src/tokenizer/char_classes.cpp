// Character classes of the reference library, read from its generated tables.
#include "tokenizer/char_classes.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "tokenizer/char_tables.h"

namespace korvelin::tokenizer::detail {

namespace {

// Binary search; the table must be sorted by lo, with ranges that do not overlap. It finds the
// first range starting after c and tests the one before. With ranges 10-12 and 20-25, 22 lands in
// the second and is in; 15 lands in the first, exceeds 12 and is out.
template <std::size_t N>
bool in_table(const tables::Range (&table)[N], char32_t c) {
  const tables::Range* end = table + N;
  const tables::Range* it =
      std::upper_bound(table, end, c, [](char32_t x, const tables::Range& r) { return x < r.lo; });
  return it != table && c <= (it - 1)->hi;
}

}  // namespace

bool is_whitespace(char32_t c) {
  if (c < 0x80)
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
  // Asks ICU rather than the generated tables, unlike the other classes here.
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0;
}

bool is_other(char32_t c) {
  if (c < 0x80)
    return c < 0x20 || c == 0x7F;
  return in_table(tables::kControl, c);
}

bool is_punctuation(char32_t c) {
  if (c < 0x80)
    return is_ascii_punctuation(c);
  return in_table(tables::kPunctuation, c);
}

bool is_ascii_punctuation(char32_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

bool is_mark_nonspacing(char32_t c) {
  // The combining marks begin at U+0300, so the text of most Latin scripts is answered without a
  // search.
  if (c < 0x300)
    return false;
  return in_table(tables::kMarkNonspacing, c);
}

bool is_bert_mark_nonspacing(char32_t c) {
  if (c < 0x300)
    return false;
  return in_table(tables::kBertMarkNonspacing, c);
}

bool is_numeric(char32_t c) {
  if (c < 0x80)
    return c >= '0' && c <= '9';
  return in_table(tables::kNumeric, c);
}

bool is_regex_word(char32_t c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  return in_table(tables::kRegexWord, c);
}

bool has_nfd(char32_t c) {
  return in_table(tables::kHasNfd, c);
}

bool has_nfkd(char32_t c) {
  return in_table(tables::kHasNfkd, c);
}

int lowercase_non_ascii(char32_t c, char32_t out[3]) {
  // Full, context-free mappings: U+0130 gives two characters; final sigma
  // and locale rules do not apply to a single character.
  const auto* begin = std::begin(tables::kLowercase);
  const auto* end = std::end(tables::kLowercase);
  // Needs kLowercase sorted by from. A character without an entry is its own lower case and is
  // returned unchanged.
  const auto* it = std::lower_bound(begin, end, c,
                                    [](const tables::Lower& l, char32_t x) { return l.from < x; });
  if (it == end || it->from != c) {
    out[0] = c;
    return 1;
  }
  int n = 0;
  for (char32_t x : it->to) {
    // Shorter mappings are padded with zeros, so the first zero ends the mapping and n is the
    // count before it.
    if (x == 0)
      break;
    out[n++] = x;
  }
  return n;
}

}  // namespace korvelin::tokenizer::detail
