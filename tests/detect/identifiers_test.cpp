/*
 * Checks the stage that finds identity, tax and bank numbers, phones, dates and addresses in
 * Turkish text. Text first goes through find_pattern_spans, and find_identifiers then receives the
 * text with those spans, so that it can leave to the fixed patterns what is already theirs. The
 * checksum functions are tested alone, then one table per kind runs the full stage, with rows that
 * must match beside near misses that must not. The last tests cover the order of results, very
 * long input and the on/off switch.
 */
#include "detect/identifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detect/patterns.h"
#include "detect/record_table.h"
#include "text/utf8.h"

namespace korvelin::detect {
namespace {

using record_tables::Row;
using record_tables::Words;

// Both calls must get the same text, because the spans from the first describe places in it.
std::vector<PatternMatch> stage(std::u32string_view text) {
  return find_identifiers(text, find_pattern_spans(text));
}

// Rows run through the whole stage rather than one kind's search, so they also show how kinds give
// way to each other.
void check_table(std::u32string_view category, const std::vector<Row>& rows) {
  record_tables::check_table(stage, category, rows);
}

TEST(Checksums, KimlikVergiAndIban) {
  // In 10000000146 the digits in odd places up to the ninth sum to 2, and those in even places up
  // to the eighth to 0. The tenth digit is (2 * 7 - 0) mod 10 = 4, and the last is the sum of the
  // first ten, 6.
  for (auto good : {U"10000000146", U"12345678950", U"99234567892", U"15321234584"})
    EXPECT_TRUE(is_valid_kimlik_no(good)) << text::encode_utf8(good);
  // The first two break the check digits, the third starts with 0, the fourth is one digit short
  // and the fifth ends in a letter.
  for (auto bad : {U"10000000147", U"10000000156", U"02345678950", U"1000000014", U"1000000014a"})
    EXPECT_FALSE(is_valid_kimlik_no(bad)) << text::encode_utf8(bad);
  // A leading zero is allowed here, unlike in the identity number above.
  for (auto good : {U"1234567890", U"7350000017", U"0123456789"})
    EXPECT_TRUE(is_valid_vergi_no(good)) << text::encode_utf8(good);
  for (auto bad : {U"1234567891", U"7350000018", U"123456789"})
    EXPECT_FALSE(is_valid_vergi_no(bad)) << text::encode_utf8(bad);
  // Length and grouping differ by country, and lower-case letters are accepted. The rejected ones
  // below change a check digit, change the last digit, or stop after the check digits.
  for (auto good : {U"TR330006100519786457841326", U"DE89370400440532013000",
                    U"GB82WEST12345698765432", U"tr330006100519786457841326"})
    EXPECT_TRUE(is_valid_iban(good)) << text::encode_utf8(good);
  for (auto bad : {U"TR340006100519786457841326", U"TR330006100519786457841327", U"TR33"})
    EXPECT_FALSE(is_valid_iban(bad)) << text::encode_utf8(bad);
}

// Rows without a match mostly test the borders: a digit, letter or underscore touching the number,
// a decimal point or comma between it and another digit, or a plus sign before it. A full stop at
// the end of a sentence or an apostrophe suffix does not spoil a match. A line break inside the
// number does.
TEST(KimlikNo, Table) {
  check_table(kKimlikNo, {
                             {U"T.C. Kimlik No: 10000000146", {U"10000000146"}},
                             {U"TCKN 12345678950.", {U"12345678950"}},
                             // A foreigner's number: the same checksum.
                             {U"yabancı kimlik no 99234567892'dir", {U"99234567892"}},
                             {U"No:\n10000000146\n", {U"10000000146"}},
                             // The fixed phone pattern finds 5321234584 inside: the
                             // number holds that match whole and is taken.
                             {U"TC 15321234584", {U"15321234584"}},
                             {U"10000000147 10000000156", {}},
                             {U"110000000146 100000001460", {}},
                             {U"A10000000146 10000000146TL _10000000146", {}},
                             {U"10000000146.5 1.10000000146 3,10000000146", {}},
                             {U"+10000000146", {}},
                             {U"100000\n00146", {}},
                             // Inside an address match the address wins.
                             {U"Barbaros Mah. No: 10000000146", {}},
                         });
}

// The match is returned as written, with its spaces, letter case and even a line break between
// groups. Grouping counts as well as the checksum: TR33 00061005 has the same characters as the
// valid number but uneven groups, and is refused. In the row with two numbers, the word between
// them must not be drawn into the first.
TEST(Iban, Table) {
  check_table(
      kIban,
      {
          {U"IBAN: TR33 0006 1005 1978 6457 8413 26.", {U"TR33 0006 1005 1978 6457 8413 26"}},
          {U"IBAN:TR330006100519786457841326", {U"TR330006100519786457841326"}},
          {U"tr33 0006 1005 1978 6457 8413 26", {U"tr33 0006 1005 1978 6457 8413 26"}},
          {U"DE89 3704 0044 0532 0130 00 ve GB82 WEST 1234 5698 7654 32",
           {U"DE89 3704 0044 0532 0130 00", U"GB82 WEST 1234 5698 7654 32"}},
          {U"TR33 0006 1005\n1978 6457 8413 26", {U"TR33 0006 1005\n1978 6457 8413 26"}},
          {U"TR34 0006 1005 1978 6457 8413 26", {}},
          {U"TR33 0006 1005 1978 6457 8413 2", {}},
          {U"TR33 00061005 1978 6457 8413 26", {}},
          {U"XTR330006100519786457841326 TR330006100519786457841326A", {}},
          {U"ZZ33 0006 1005 1978 6457 8413 26", {}},
      });
}

// A valid checksum is not enough, since a ten-digit number may be an order number: 1234567890
// passes the check but is taken only after a tax cue. One name may stand between cue and number,
// as in Vergi Dairesi: Kadıköy, while the sentence in the last row breaks the link. Eleven digits
// after a cue are not cut down to ten.
TEST(VergiNo, Table) {
  check_table(kVergiNo, {
                            {U"VKN: 1234567890", {U"1234567890"}},
                            {U"Vergi No 1234567890", {U"1234567890"}},
                            {U"VERGİ NO: 1234567890", {U"1234567890"}},
                            {U"Vergi Kimlik Numarası: 7350000017", {U"7350000017"}},
                            {U"Kadıköy V.D. 1234567890", {U"1234567890"}},
                            {U"Vergi Dairesi: Kadıköy 1234567890", {U"1234567890"}},
                            {U"V.D. No: 0123456789", {U"0123456789"}},
                            {U"Sipariş No: 1234567890", {}},
                            {U"1234567890", {}},
                            {U"VKN: 1234567891", {}},
                            {U"VKN: 12345678901 VKN: 01234567890", {}},
                            {U"Vergi Dairesi bugün kapalı 1234567890", {}},
                        });
}

// Separators are part of the match and come back unchanged. A short 444 number needs its
// separators: 444 5 555 is found, but 4445555 is not. The last row puts a letter before one number
// and an extra digit after another, and both are dropped whole instead of being trimmed to fit.
TEST(StagePhones, Table) {
  check_table(
      U"TELEFON",
      {
          {U"0212 555 10 20", {U"0212 555 10 20"}},
          {U"(0216) 555 33 44", {U"(0216) 555 33 44"}},
          {U"Tel: 0 (533) 555 66 77", {U"0 (533) 555 66 77"}},
          {U"+90 (541) 555-12-34", {U"+90 (541) 555-12-34"}},
          {U"0532-123-45-67 ve 0532.123.45.67", {U"0532-123-45-67", U"0532.123.45.67"}},
          {U"0090 532 123 45 67", {U"0090 532 123 45 67"}},
          {U"+90 212 555 10 20, 0 212 555 10 20", {U"+90 212 555 10 20", U"0 212 555 10 20"}},
          {U"0212 5551020 / 02125551020", {U"0212 5551020", U"02125551020"}},
          {U"(212) 555 10 20", {U"(212) 555 10 20"}},
          {U"0(850) 222 33 44", {U"0(850) 222 33 44"}},
          {U"444 55 55, 444 5 555, 444 0 444, 444-55-55",
           {U"444 55 55", U"444 5 555", U"444 0 444", U"444-55-55"}},
          {U"+49 30 5555 1234", {U"+49 30 5555 1234"}},
          {U"+971 50 555 1234", {U"+971 50 555 1234"}},
          {U"+1 (212) 555-1234", {U"+1 (212) 555-1234"}},
          {U"+44 (0)20 7946 0958", {U"+44 (0)20 7946 0958"}},
          {U"arayın: 0312 555 10 20\n", {U"0312 555 10 20"}},
          {U"0212 555\n10 20", {U"0212 555\n10 20"}},
          // The fixed pattern's own numbers are left to it.
          {U"0532 123 45 67, +90 532 123 45 67", {}},
          // False friends.
          {U"Sipariş No: 123456789, 45.000 TL, 2024/123 Esas, v2.3.1, saat 14:30", {}},
          {U"+5 derece, 1.234.567,89 TL, 300 500 20 20, 4445555", {}},
          {U"+49 30", {}},
          {U"x0212 555 10 20 0212 555 10 201", {}},
      });
}

// Suffixes after an apostrophe stay outside the match. A comma after the day is included only when
// a year follows, so "March 2, and" gives March 2 while "March 2, 2023" is kept whole. Numeric
// dates are range-checked: month 13, day 32 and the year 1899 are refused, as is a date that runs
// on into another hyphen and digit.
TEST(StageDates, Table) {
  check_table(U"TARIH", {
                            {U"2024-05-17", {U"2024-05-17"}},
                            {U"2024.05.17 ve 2024/05/17", {U"2024.05.17", U"2024/05/17"}},
                            {U"Haziran 2023'te", {U"Haziran 2023"}},
                            {U"9 Şub 2024, 9 Şub. 2024", {U"9 Şub 2024", U"9 Şub. 2024"}},
                            {U"21 Nisan günü", {U"21 Nisan"}},
                            {U"1 eylul 2020, 7 subat 2022", {U"1 eylul 2020", U"7 subat 2022"}},
                            {U"15  Ocak 2023", {U"15  Ocak 2023"}},
                            {U"21\nNisan'da, Haziran\n2023", {U"21\nNisan", U"Haziran\n2023"}},
                            {U"7 Dec 2023", {U"7 Dec 2023"}},
                            {U"on March 2, and March 2, 2023 or December 7th",
                             {U"March 2", U"March 2, 2023", U"December 7th"}},
                            {U"May 5 ve May 2024", {U"May 5", U"May 2024"}},
                            // The fixed pattern's own dates are left to it.
                            {U"15 Ocak 2023, 12.05.2023", {}},
                            // Years alone, lower-case or short months without a year.
                            {U"2024 yılında, 2024'te, 21 nisan, 3 Ara, Kas 5", {}},
                            {U"2024-13-01, 2024-05-32, 1899-01-01, 2024-05-17-3", {}},
                            {U"saat 14:30, 2024/123 Esas, v1.2.3, 45.000 TL", {}},
                            {U"Mart2024, 32 Mart günü", {}},
                        });
}

// The match reaches back from the cue over capitalised names and stops at a label such as Adres:
// or a lower-case word such as evi. The leading number stays in 19 Mayıs and 100. Yıl, but the 5
// before Atatürk is left out. A name must be on the same line as its cue, and a cue with no name
// gives nothing.
TEST(StageAddresses, NamesBeforeTheCue) {
  check_table(U"ADRES", {
                            {U"Barbaros Mah. Gül Sok. No: 5", {U"Barbaros Mah. Gül Sok. No: 5"}},
                            {U"Fevzi Çakmak Cad. No: 12", {U"Fevzi Çakmak Cad. No: 12"}},
                            {U"Adres: Mustafa Kemal Paşa Bulvarı No: 3",
                             {U"Mustafa Kemal Paşa Bulvarı No: 3"}},
                            {U"19 Mayıs Mah. Gül Sok. No: 7", {U"19 Mayıs Mah. Gül Sok. No: 7"}},
                            {U"100. Yıl Sok. No: 7", {U"100. Yıl Sok. No: 7"}},
                            {U"evi Barbaros Mah. No: 5", {U"Barbaros Mah. No: 5"}},
                            {U"küçük mah. No: 5, 5 Atatürk Cad. No: 7", {U"Atatürk Cad. No: 7"}},
                            {U"Barbaros\nMah. No: 5", {}},
                            {U"Mah. No: 5", {}},
                        });
}

TEST(IdentifierStage, KindsInOrderEachDistinctOnce) {
  const std::u32string text =
      U"2024-05-17 tarihinde 0212 555 10 20 arandı; TCKN 10000000146, IBAN "
      U"TR330006100519786457841326, VKN 1234567890, Barbaros Mah. No: 5. Tekrar 0212 555 10 20 "
      U"ve 10000000146.";
  // Results are grouped by kind, not by position: the date opens the text but comes fifth. The
  // phone and identity numbers that occur twice are listed once.
  const std::vector<PatternMatch> expected = {
      {U"10000000146", U"KIMLIK_NO"}, {U"TR330006100519786457841326", U"IBAN"},
      {U"1234567890", U"VERGI_NO"},   {U"0212 555 10 20", U"TELEFON"},
      {U"2024-05-17", U"TARIH"},      {U"Barbaros Mah. No: 5", U"ADRES"},
  };
  EXPECT_EQ(stage(text), expected);
  EXPECT_TRUE(stage(U"").empty());
  EXPECT_TRUE(stage(U"Sıradan bir cümle, 12 madde ve 2024 yılı.").empty());
}

TEST(IdentifierStage, LongDigitRunsAndManyPlusSignsFindNothing) {
  // One unbroken run must not be cut into valid-looking pieces, however many windows of ten or
  // eleven digits it holds.
  const std::u32string digits(100000, U'7');
  EXPECT_TRUE(stage(digits).empty());
  // Every plus sign looks like the start of an international number, but only two digits follow
  // before the next one. The text reaches 100000 characters, so a search that rescans the rest
  // from each plus would show up as a very slow test.
  std::u32string pluses;
  for (int k = 0; k < 20000; ++k)
    pluses += U"+1 2 ";
  EXPECT_TRUE(stage(pluses).empty());
}

// The default is on: a null pointer is accepted and leaves the stage enabled, so callers need no
// check of their own.
TEST(IdentifierStage, SwitchReadsZeroAsOff) {
  EXPECT_TRUE(extra_identifiers_enabled(nullptr));
  EXPECT_TRUE(extra_identifiers_enabled("1"));
  EXPECT_TRUE(extra_identifiers_enabled(""));
  EXPECT_FALSE(extra_identifiers_enabled("0"));
}

}  // namespace
}  // namespace korvelin::detect
