#include "detect/patterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "detect/record_table.h"
#include "text/regex.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace korvelin::detect {
namespace {

using record_tables::Row;
using record_tables::Words;

Words words_of(std::u32string_view category, std::u32string_view text) {
  return record_tables::words_in(advanced_regex_parser(text), category);
}

void check_table(std::u32string_view category, const std::vector<Row>& rows) {
  record_tables::check_table(advanced_regex_parser, category, rows);
}

TEST(EmailDetector, Table) {
  check_table(U"EPOSTA", {
                             {U"kullanıcı.adı@ab.cd.ef", {U"kullanıcı.adı@ab.cd.ef"}},
                             // The local part takes ASCII letters and i/I/İ/ı but not ç ğ ö
                             // ş ü: an address after Turkish letters starts after the last
                             // of them, even inside a word.
                             {U"gül@ab.cd", {U"l@ab.cd"}},
                             {U"İŞLEM@AB.CD", {U"LEM@AB.CD"}},
                             {U"Yazın: bilgi@ab.cd.", {U"bilgi@ab.cd"}},
                             {U"bilgi@ab.cd'ye", {U"bilgi@ab.cd"}},
                             // No boundary at the end: letters glued on become part of the
                             // address; a last part of one letter is left out.
                             {U"bilgi@ab.cdden", {U"bilgi@ab.cdden"}},
                             {U"bilgi@a.bc.d", {U"bilgi@a.bc"}},
                             {U"x@y.z", {}},
                             {U"bilgi@ab.c0", {}},
                             // "a@b.c" is no address (one letter after the dot); the scan goes
                             // on and finds one that begins after the first at sign.
                             {U"a@b.c@d.ef", {U"b.c@d.ef"}},
                         });
}

TEST(PhoneDetector, Table) {
  check_table(U"TELEFON", {
                              {U"0532 123 45 67", {U"0532 123 45 67"}},
                              {U"+90 532 123 45 67", {U"+90 532 123 45 67"}},
                              {U"+905321234567", {U"+905321234567"}},
                              {U"0 532 123 45 67", {U"0 532 123 45 67"}},
                              {U"Tel: 532 123 45 67", {U"532 123 45 67"}},
                              // +90 and a 0 together are not a prefix: the match starts at 0.
                              {U"+90 0532 123 45 67", {U"0532 123 45 67"}},
                              // No boundary around the digits: a 5 and nine more digits inside
                              // a longer number count, and a longer number gives its first ones.
                              {U"12345321234567890", {U"5321234567"}},
                              {U"053212345678", {U"05321234567"}},
                              // Hyphens, brackets and landline numbers are not the pattern.
                              {U"0532-123-45-67, (0532) 123 45 67, 0212 123 45 67", {}},
                              // A number broken over two lines keeps its line break.
                              {U"0532 123\n45 67", {U"0532 123\n45 67"}},
                          });
}

TEST(AddressDetector, Table) {
  check_table(
      U"ADRES",
      {
          {U"Atatürk Mah. Gül Sok. No: 5 Kadıköy/İstanbul", {U"Mah. Gül Sok. No: 5"}},
          {U"Deneme Caddesi 34710 Kadıköy", {U"Caddesi 34710"}},
          {U"ÖRNEK MAHALLESİ DENEME CAD. NO:12 ŞİŞLİ İSTANBUL", {U"MAHALLESİ DENEME CAD. NO:12"}},
          {U"Örnek Mah.\nDeneme Bulvarı No : 45\nÇankaya/ANKARA",
           {U"Mah.\nDeneme Bulvarı No : 45"}},
          {U"Mah. Sok. No: 5 ve Cad. No: 7", {U"Mah. Sok. No: 5", U"Cad. No: 7"}},
          // The match ends at the first terminator: the house number's digits, a
          // city name even inside a longer word; six digits or digits with letters
          // glued on are no postcode, so the search goes on to the city.
          {U"Mah. No:5a", {U"Mah. No:5"}},
          {U"Mah. 123456 Adana", {U"Mah. 123456 Adana"}},
          {U"Mah. 34000ab Adana", {U"Mah. 34000ab Adana"}},
          {U"Mah. istanbullu", {U"Mah. istanbul"}},
          // A cue inside an ordinary word starts a match when a terminator follows.
          {U"Sokaklarda dolaştık. Sonra Bursa'ya gittik.", {U"Sokaklarda dolaştık. Sonra Bursa"}},
          // At most one whitespace character on each side of the colon.
          {U"Mah. No :  5", {}},
          {U"Mah. X hiç bitmeyen", {}},
          // Cues in any case under the i/I/İ/ı rule, and inside longer words.
          {U"BULVARI 06100 ve Bulvari 06200", {U"BULVARI 06100", U"Bulvari 06200"}},
          {U"Mahallesinde ızmır", {U"Mahallesinde ızmır"}},
      });
}

TEST(DateDetector, Table) {
  check_table(U"TARIH", {
                            {U"01.02.2023, 1/2/23, 1-2-2023, 01.02/2023",
                             {U"01.02.2023", U"1/2/23", U"1-2-2023", U"01.02/2023"}},
                            {U"12.05.2023'te", {U"12.05.2023"}},
                            // A word character glued to either end blocks the date, a
                            // Turkish letter or an underscore as much as a Latin one.
                            {U"12.05.2023tarihinde, _01.02.2023, ş01.02.2023", {}},
                            // Year first is not a written form; day and month are not
                            // checked for range.
                            {U"2023-01-15", {}},
                            {U"1.2.2023.4", {U"1.2.2023"}},
                            {U"12/13/14/15", {U"12/13/14"}},
                            {U"15 OCAK 2023, 3 mayis 2021, 10 aralik 2020",
                             {U"15 OCAK 2023", U"3 mayis 2021", U"10 aralik 2020"}},
                            // The ı of a month name also matches i, but ş, ğ and ü need
                            // themselves: "subat" and "eylul" are no months.
                            {U"7 subat 2022, 1 eylul 2020", {}},
                            // Exactly one whitespace character, a line break as much as a
                            // blank.
                            {U"15  Ocak 2023", {}},
                            {U"15\nOcak 2023", {U"15\nOcak 2023"}},
                            {U"015 Ocak 2023, 15 Ocak 20234", {}},
                            // No range check; a currency sign is no word character.
                            {U"99.99.9999 ₺12.05.2023", {U"99.99.9999", U"12.05.2023"}},
                        });
}

TEST(AdvancedRegexParser, EmptyAndBlankTextsGiveNothing) {
  EXPECT_TRUE(advanced_regex_parser(U"").empty());
  EXPECT_TRUE(advanced_regex_parser(U" \n\t\u00a0\u3000\u0085").empty());
  EXPECT_TRUE(advanced_regex_parser(U"Sıradan bir cümle.").empty());
}

TEST(AdvancedRegexParser, DistinctMatchesCompareExactlyBeforeStripping) {
  EXPECT_EQ(words_of(U"EPOSTA", U"a@b.co, a@b.co ve a@b.co; A@B.CO"),
            (Words{U"a@b.co", U"A@B.CO"}));
  // Once at the very start, once after a blank: two distinct matches, two equal records.
  EXPECT_EQ(words_of(U"TELEFON", U"5321234567 ve 5321234567"),
            (Words{U"5321234567", U"5321234567"}));
}

TEST(AdvancedRegexParser, RecordsFollowTheDetectorOrder) {
  const auto records = advanced_regex_parser(
      U"12.05.2023 tarihinde 0532 123 45 67 aradı; Gül Sok. No: 3, posta x@y.com.tr");
  const std::vector<PatternMatch> expected = {
      {U"x@y.com.tr", U"EPOSTA"},
      {U"0532 123 45 67", U"TELEFON"},
      {U"Sok. No: 3", U"ADRES"},
      {U"12.05.2023", U"TARIH"},
  };
  EXPECT_EQ(records, expected);
}

TEST(AdvancedRegexParser, WithinOneDetectorFirstAppearanceOrder) {
  EXPECT_EQ(words_of(U"TARIH", U"3.3.2023 1.1.2021 3.3.2023 2.2.2022"),
            (Words{U"3.3.2023", U"1.1.2021", U"2.2.2022"}));
}

TEST(AdvancedRegexParser, DigitsOfOtherScriptsAndNumericNeighbours) {
  EXPECT_EQ(words_of(U"TARIH", U"tarih ١٢.٠٥.٢٠٢٣ idi"), (Words{U"١٢.٠٥.٢٠٢٣"}));
  EXPECT_TRUE(words_of(U"TARIH", U"12.05.2023² ve ½12.05.2023").empty());
  EXPECT_EQ(words_of(U"TELEFON", U"TC 12345321234567890"), (Words{U"5321234567"}));
}

TEST(AdvancedRegexParser, AddressRunIsBoundedFromCueToTerminatorEnd) {
  // "Mah." + filler + "No: 1": the whole run is 4 + n + 5 code points.
  const auto run = [](std::size_t filler) {
    return U"Mah." + std::u32string(filler, U'x') + U"No: 1";
  };
  EXPECT_EQ(words_of(U"ADRES", U"Deneme " + run(141) + U" son"), (Words{run(141)}));
  EXPECT_TRUE(words_of(U"ADRES", U"Deneme " + run(142) + U" son").empty());
  // The terminator's digits count: a long run of them ends beyond the bound.
  const std::u32string digits = U"Mah." + std::u32string(141, U' ') + U"No:12";
  EXPECT_TRUE(words_of(U"ADRES", digits + U"3").empty());
  EXPECT_EQ(words_of(U"ADRES", digits), (Words{text::strip(digits)}));
}

TEST(AdvancedRegexParser, CueFarFromItsTerminatorYieldsNothingButLaterCuesStillMatch) {
  // A cue inside an ordinary word of a report's first paragraph, and a registration
  // number pages later: nothing at that cue; the real address near its end is found.
  std::u32string text = U"Hasta Mahallesindeki evinde düştü.\n";
  for (int k = 0; k < 200; ++k)
    text += U"Muayene bulguları olağan.\n";
  text += U"Gül Sok. No: 12, protokol No: 7";
  EXPECT_EQ(words_of(U"ADRES", text), (Words{U"Sok. No: 12"}));
}

TEST(AdvancedRegexParser, ShortAddressesMatchAsThePlainPatternDoes) {
  // The plain search, without the bound: texts shorter than the bound agree with it.
  const text::Regex plain(
      std::u32string(kAddressCues) + U".*?" + std::u32string(kAddressTerminators), {true, true});
  const std::u32string texts[] = {
      U"Mah. No: 5 Sok. hiç",
      U"Cad. İstanbulvarı ve Bulvarı",
      U"Sok. 34000 Mah. 12345Sokak",
      U"Mah. No:12345 Cad. No:1234567 Sok.",
      U"Bulvarı ANKARA Mahallesi ankara Cad.",
      U"Cad.No:1Cad.No:2Cad.",
  };
  for (const auto& t : texts) {
    Words expected;
    for (const auto& m : plain.find_all(t)) {
      const std::u32string w = text::strip(t.substr(m.start, m.end - m.start));
      if (std::find(expected.begin(), expected.end(), w) == expected.end())
        expected.push_back(w);
    }
    EXPECT_EQ(words_of(U"ADRES", t), expected) << text::encode_utf8(t);
  }
}

TEST(AdvancedRegexParser, SearchShortcutsLeaveResultsUnchanged) {
  struct Case {
    std::u32string_view category;
    std::u32string pattern;
    bool ignore_case;
    std::u32string text;
  };
  const std::u32string email(kEmailPattern);
  const std::u32string phone(kPhonePattern);
  const Case cases[] = {
      {U"EPOSTA", email, true, U"a@b.c@d.ef x@@y.com ab@cd.ef@gh.ij @ab.cd"},
      {U"EPOSTA", email, true, U"şş@ab.cd İı@ſK.com. a.b-c+d%e_f@x-y.zz@q"},
      {U"EPOSTA", email, true, U"ali@ veli@a.b ali@a.bc@d.ef.gh"},
      {U"TELEFON", phone, false, U"+90 5321234567  5321234567 905321234567"},
      {U"TELEFON", phone, false, U"0 0 532 123 45 67 +9005321234567 +90\n5321234567"},
      {U"TELEFON", phone, false, U"55555555555555555555 5 5321234567"},
  };
  for (const Case& c : cases) {
    Words expected;
    for (const auto& m : text::Regex(c.pattern, {c.ignore_case, false}).find_all(c.text)) {
      std::u32string w = c.text.substr(m.start, m.end - m.start);
      if (c.category == U"TELEFON")
        w = text::strip(w);
      expected.push_back(w);
    }
    Words got = words_of(c.category, c.text);
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    std::sort(got.begin(), got.end());
    got.erase(std::unique(got.begin(), got.end()), got.end());
    EXPECT_EQ(got, expected) << text::encode_utf8(c.text);
  }
}

TEST(AdvancedRegexParser, ManyCuesWithoutTerminatorFindNothing) {
  std::u32string text;
  for (int k = 0; k < 2000; ++k)
    text += U"Atatürk Mah. Gül Sok. bir yer ";
  EXPECT_TRUE(words_of(U"ADRES", text).empty());
  text += U"34000";
  EXPECT_EQ(words_of(U"ADRES", text).size(), 1u);
}

}  // namespace
}  // namespace korvelin::detect
