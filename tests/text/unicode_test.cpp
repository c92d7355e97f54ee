/*
 * Pins the Unicode helpers: case mapping, the whitespace and word character tests, and the
 * stripping and splitting built on whitespace. Case mapping and word characters are checked on
 * chosen samples, whitespace by scanning the full code point range. The tests are independent of
 * each other.
 */
#include "text/unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvelin::text {
namespace {

TEST(CaseMapping, FullDefaultMappingsIndependentOfLocale) {
  struct Case {
    std::u32string in, lower, upper;
  };
  const Case cases[] = {
      {U"İstanbul", U"i\u0307stanbul", U"İSTANBUL"},
      {U"IRMAK ılık", U"irmak ılık", U"IRMAK ILIK"},
      {U"ÇĞÖŞÜ çğöşü", U"çğöşü çğöşü", U"ÇĞÖŞÜ ÇĞÖŞÜ"},
      {U"straße", U"straße", U"STRASSE"},
      {U"ﬁŉ", U"ﬁŉ", U"FIʼN"},
      {U"ΟΔΟΣ", U"οδος", U"ΟΔΟΣ"},  // final sigma in context
      {U"\u212A ſ", U"k ſ", U"\u212A S"},
      {U"ABC xyz 123", U"abc xyz 123", U"ABC XYZ 123"},
      {U"", U"", U""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_lower(c.in), c.lower);
    EXPECT_EQ(to_upper(c.in), c.upper);
  }
}

TEST(Whitespace, ExactlyTheTwentyNineCodePoints) {
  std::vector<char32_t> expected = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,
                                    0x1D,   0x1E,   0x1F,   0x20,   0x85,   0xA0,
                                    0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  // Adds 11 code points to the 18 above, giving 29.
  for (char32_t c = 0x2000; c <= 0x200A; ++c)
    expected.push_back(c);
  ASSERT_EQ(expected.size(), 29u);
  std::vector<char32_t> found;
  // Scanning the whole range catches extra whitespace as well as missing.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (is_space(c))
      found.push_back(c);
  }
  // The U+2000 block was appended after U+3000, while found is ascending, so the comparison needs
  // this sort.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(is_space(0x110000));
}

TEST(WordChars, LettersNumbersAndUnderscore) {
  for (char32_t c : std::u32string(U"aZ0_şİıǅʰ一٣２²½Ⅻ"))
    EXPECT_TRUE(is_word_char(c)) << static_cast<unsigned>(c);
  for (char32_t c : std::u32string(U"\u0307\u0301-'’.₺ \n\u00a0$€@")) {
    EXPECT_FALSE(is_word_char(c)) << static_cast<unsigned>(c);
  }
  EXPECT_FALSE(is_word_char(0x110000));
}

TEST(StripAndSplit, UseTheWhitespaceSet) {
  EXPECT_EQ(strip(U" \u00a0\tx  y\u3000\n\u0085"), U"x  y");
  EXPECT_EQ(strip(U"\u001c\u001f"), U"");
  EXPECT_EQ(strip(U""), U"");
  EXPECT_EQ(strip(U"\u200bx\u200b"), U"\u200bx\u200b");  // zero-width space is not whitespace
  // Runs of separators and those at either end produce no empty words.
  EXPECT_EQ(split_words(U" a  b\u2028c\u0085 "), (std::vector<std::u32string>{U"a", U"b", U"c"}));
  EXPECT_TRUE(split_words(U"").empty());
  EXPECT_TRUE(split_words(U" \n\u3000").empty());
  EXPECT_EQ(split_words(U"tek"), std::vector<std::u32string>{U"tek"});
}

}  // namespace
}  // namespace korvelin::text
