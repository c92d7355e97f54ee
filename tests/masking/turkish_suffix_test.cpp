#include "masking/turkish_suffix.h"

#include <string>

#include <gtest/gtest.h>

#include "support/utf8.h"

namespace korvelin::masking {
namespace {

using test_support::utf8;

struct SuffixCase {
  std::u32string value;
  std::u32string written;  // as the tool wrote it after the code
  std::u32string expected;
};

// Each row checked by hand against the spelling rules: vowel harmony (two-
// and four-way), buffer y / n / s, d -> t after ç f h k p s ş t, numbers by
// their last spoken word, abbreviations by their last letter's name.
TEST(ReharmoniseSuffix, FollowsTheRestoredValue) {
  const SuffixCase cases[] = {
      // dative (y)A
      {U"Ayşe Kaya", U"e", U"ya"},
      {U"Ali", U"e", U"ye"},
      {U"Burak", U"e", U"a"},
      {U"Ali Öztürk", U"a", U"e"},
      {U"NATO", U"e", U"ya"},
      // locative and ablative DA, DAn
      {U"Sivas", U"de", U"ta"},
      {U"Öztürk", U"da", U"te"},
      {U"Ümit", U"de", U"te"},
      {U"Ahmet Yılmaz", U"te", U"da"},
      {U"Öztürk", U"dan", U"ten"},
      {U"Gül", U"tan", U"den"},
      // genitive (n)In, four-way
      {U"Mehmet", U"ın", U"in"},
      {U"Ayşe", U"ın", U"nin"},
      {U"Ufuk", U"ın", U"un"},
      {U"Ordu", U"in", U"nun"},
      {U"Gül", U"in", U"ün"},
      {U"Ahmet Yılmaz", U"in", U"ın"},
      // accusative (y)I
      {U"Ankara", U"i", U"yı"},
      {U"İzmir", U"yı", U"i"},
      {U"Bolu", U"yı", U"yu"},
      {U"Çorum", U"ı", U"u"},
      {U"Düzce", U"u", U"yi"},
      // instrumental (y)lA
      {U"Bursa", U"le", U"yla"},
      {U"Mehmet", U"yle", U"le"},
      // plural and its combinations
      {U"Kaya", U"ler", U"lar"},
      {U"Kaya", U"lerin", U"ların"},
      {U"Kaya", U"lere", U"lara"},
      {U"Kaya", U"lerde", U"larda"},
      {U"Kaya", U"lerden", U"lardan"},
      {U"Kaya", U"lerine", U"larına"},
      {U"Kaya", U"leriyle", U"larıyla"},
      // third-person possessive and its cases
      {U"Ankara", U"si", U"sı"},
      {U"Mehmet", U"sı", U"i"},
      {U"Ankara", U"sine", U"sına"},
      {U"Mehmet", U"sına", U"ine"},
      {U"Ankara", U"sinde", U"sında"},
      // names that already end in a possessive take the buffer n
      {U"Ankara Üniversitesi", U"e", U"ne"},
      {U"Ankara Üniversitesi", U"de", U"nde"},
      {U"Ankara Üniversitesi", U"den", U"nden"},
      {U"Ankara Üniversitesi", U"in", U"nin"},
      {U"Ankara Üniversitesi", U"i", U"ni"},
      {U"Ankara Üniversitesi", U"le", U"yle"},
      {U"Sağlık Bakanlığı", U"da", U"nda"},
      {U"İstanbul Barosu", U"e", U"na"},
      // ki and the copula
      {U"İstanbul", U"deki", U"daki"},
      {U"Sivas", U"deki", U"taki"},
      {U"Ayşe", U"ınki", U"ninki"},
      {U"Ayşe", U"dır", U"dir"},
      {U"Mehmet", U"dır", U"tir"},
      // abbreviations read letter by letter: by the last letter's name
      {U"THY", U"e", U"ye"},
      {U"THY", U"da", U"de"},
      {U"THY", U"ın", U"nin"},
      {U"TBMM", U"a", U"ye"},
      {U"TDK", U"ya", U"ye"},
      {U"ABD", U"da", U"de"},
      {U"PTT", U"tan", U"den"},
      {U"A.Ş.", U"e", U"ye"},
      {U"ayse@ornek.com.tr", U"a", U"ye"},
      // read as a word
      {U"ODTÜ", U"da", U"de"},
      {U"ODTÜ", U"ın", U"nün"},
      {U"ASELSAN", U"e", U"a"},
      {U"Kemal", U"a", U"e"},
      {U"Kemal", U"ın", U"in"},
      // numbers by their last spoken word
      {U"12 Mart 2024", U"de", U"te"},
      {U"15.06.2023", U"a", U"e"},
      {U"1990", U"e", U"a"},
      {U"2000", U"da", U"de"},
      {U"2010", U"de", U"da"},
      {U"2026", U"nin", U"nın"},
      {U"100", U"ı", U"ü"},
      {U"0532 123 45 67", U"a", U"ye"},
      // all capitals stay capitals
      {U"AYŞE KAYA", U"E", U"YA"},
      {U"İZMİR", U"DA", U"DE"},
      {U"KARS", U"İ", U"I"},
  };
  for (const auto& c : cases) {
    const auto ending = spoken_ending(c.value);
    ASSERT_TRUE(ending) << utf8(c.value);
    const auto got = reharmonise_suffix(c.written, *ending);
    ASSERT_TRUE(got) << utf8(c.value) << "'" << utf8(c.written);
    EXPECT_EQ(utf8(*got), utf8(c.expected)) << utf8(c.value) << "'" << utf8(c.written);
  }
}

TEST(ReharmoniseSuffix, KeepsWhatTheRulesDoNotKnow) {
  const auto ending = spoken_ending(U"Ayşe Kaya");
  ASSERT_TRUE(ending);
  for (std::u32string_view written : {U"ydı", U"cığım", U"xyz", U"lerimizdekilerden", U""}) {
    EXPECT_FALSE(reharmonise_suffix(written, *ending)) << utf8(written);
  }
  EXPECT_FALSE(spoken_ending(U"  "));
  EXPECT_FALSE(spoken_ending(U"***"));
}

}  // namespace
}  // namespace korvelin::masking
