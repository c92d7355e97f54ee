/*
 * Case mapping, whitespace and word tests, and trimming and splitting for UTF-32 text. ASCII input
 * is mapped in place, while other input is converted to UTF-16, mapped by ICU and converted back.
 * Stripping and splitting both rest on the one whitespace test, so they agree on where a word
 * ends. No state is kept between calls.
 */
#include "text/unicode.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "core/error.h"

namespace korvelin::text {
namespace {

// True for empty text too, so empty input never reaches ICU.
bool is_ascii(std::u32string_view text) {
  for (char32_t c : text) {
    if (c >= 0x80)
      return false;
  }
  return true;
}

using IcuCaseFn = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

std::u16string to_utf16(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x10000) {
      if (c >= 0xD800 && c <= 0xDFFF)
        throw Error(ErrorKind::unicode, "text holds a surrogate code point");
      out.push_back(static_cast<char16_t>(c));
    } else if (c <= 0x10FFFF) {
      // U+1F600 leaves 0xF600 after the subtraction: the top ten bits (0x3D) give 0xD83D, the low
      // ten (0x200) give 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      throw Error(ErrorKind::unicode, "text holds a value above U+10FFFF");
    }
  }
  return out;
}

std::u32string to_utf32(const std::u16string& text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size()) {
      // The unit after a high surrogate is taken as its low half without a test. That relies on
      // to_utf16 having refused lone surrogates before ICU saw the text.
      out.push_back(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(u);
    }
  }
  return out;
}

std::u32string map_case(std::u32string_view text, IcuCaseFn fn) {
  const std::u16string src = to_utf16(text);
  // Mapping can lengthen text (ß upper-cases to SS), so there is room to spare: 10 units get a
  // buffer of 23.
  std::u16string dest(src.size() + src.size() / 2 + 8, u'\0');
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    // "" is ICU's root locale: the default mappings, the same on every machine.
    const int32_t len = fn(reinterpret_cast<UChar*>(dest.data()), static_cast<int32_t>(dest.size()),
                           reinterpret_cast<const UChar*>(src.data()),
                           static_cast<int32_t>(src.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow ICU reports the full length needed, so the second call fits.
      dest.assign(static_cast<std::size_t>(len), u'\0');
      continue;
    }
    // A result that fills dest exactly only raises a missing-terminator warning, which U_FAILURE
    // lets through; the length is used instead of a terminator.
    if (U_FAILURE(status))
      throw Error(ErrorKind::unicode, u_errorName(status));
    dest.resize(static_cast<std::size_t>(len));
    return to_utf32(dest);
  }
}

}  // namespace

std::u32string to_lower(std::u32string_view text) {
  if (is_ascii(text)) {
    std::u32string out(text);
    for (char32_t& c : out) {
      if (c >= U'A' && c <= U'Z')
        c += 0x20;
    }
    return out;
  }
  return map_case(text, u_strToLower);
}

std::u32string to_upper(std::u32string_view text) {
  if (is_ascii(text)) {
    std::u32string out(text);
    for (char32_t& c : out) {
      if (c >= U'a' && c <= U'z')
        c -= 0x20;
    }
    return out;
  }
  // The result may be longer than the input, so indexes into one don't carry over to the other.
  return map_case(text, u_strToUpper);
}

bool is_space(char32_t c) {
  if (c < 0x80)
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
  switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool is_word_char(char32_t c) {
  if (c < 0x80) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
           c == U'_';
  }
  // Keeps values outside Unicode away from the ICU property lookup.
  if (c > 0x10FFFF)
    return false;
  const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
  return (mask & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

std::u32string strip(std::u32string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && is_space(text[b]))
    ++b;
  // For all-whitespace text b has already reached e, so this loop doesn't run and the result is
  // empty.
  while (e > b && is_space(text[e - 1]))
    --e;
  return std::u32string(text.substr(b, e - b));
}

std::vector<std::u32string> split_words(std::u32string_view text) {
  std::vector<std::u32string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_space(text[i]))
      ++i;
    const std::size_t start = i;
    while (i < text.size() && !is_space(text[i]))
      ++i;
    // Trailing whitespace leaves start at the end of the text; without this test " a " would yield
    // an extra empty word.
    if (i > start)
      words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace korvelin::text
