#include "text/readability.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include "text/unicode.h"

namespace korvelin::text {
namespace {

bool is_vowel(char32_t c) {
  switch (c) {
    case U'a':
    case U'e':
    case U'i':
    case U'o':
    case U'u':
    case U'A':
    case U'E':
    case U'I':
    case U'O':
    case U'U':
    case U'ı':
    case U'İ':
    case U'ö':
    case U'Ö':
    case U'ü':
    case U'Ü':
    case U'â':
    case U'Â':
    case U'î':
    case U'Î':
    case U'û':
    case U'Û':
    case U'é':
    case U'É':
    case U'è':
    case U'ê':
    case U'ä':
    case U'Ä':
      return true;
    default:
      return false;
  }
}

// Below this many letters the share of vowels or of scripts says little.
constexpr std::size_t kLettersToJudge = 40;
constexpr std::size_t kVisibleToJudge = 10;

}  // namespace

Readability measure_readability(std::u32string_view text) {
  Readability r;
  for (const char32_t c : text) {
    if (is_space(c))
      continue;
    ++r.visible;
    const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
    if (c == U'\uFFFD' || type == U_PRIVATE_USE_CHAR || type == U_UNASSIGNED ||
        type == U_CONTROL_CHAR || type == U_SURROGATE) {
      ++r.broken;
      continue;
    }
    if (!u_isalpha(static_cast<UChar32>(c)) || type == U_OTHER_SYMBOL)
      continue;
    ++r.letters;
    UErrorCode status = U_ZERO_ERROR;
    if (uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_LATIN && U_SUCCESS(status)) {
      ++r.latin;
      if (is_vowel(c))
        ++r.vowels;
    }
  }
  return r;
}

bool looks_unreadable(std::u32string_view text) {
  const Readability r = measure_readability(text);
  if (r.visible < kVisibleToJudge)
    return r.broken * 2 > r.visible;
  // A page of broken code points, or one where they are common: real text
  // has next to none.
  if (r.broken * 10 > r.visible)
    return true;
  if (r.letters < kLettersToJudge)
    return false;
  // Letters mostly of other scripts: a shift out of the Latin block.
  if (r.latin * 2 < r.letters)
    return true;
  if (r.latin < kLettersToJudge)
    return false;
  // Turkish prose has about 42% vowels among its letters (English and the
  // other Latin-script languages 35-45%); a shifted alphabet moves most
  // vowels onto consonants, and the share falls to a fifth or below.
  const double vowel_share = static_cast<double>(r.vowels) / static_cast<double>(r.latin);
  return vowel_share < 0.25 || vowel_share > 0.70;
}

}  // namespace korvelin::text
