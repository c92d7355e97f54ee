/*
 * Checks that masking replaces the aliases of a document's records with their codes and takes a
 * following suffix along. replacement_list turns the records into ordered pairs, which run one
 * after another, so a later pair sees the codes placed by earlier ones. The block-wise
 * apply_replacements skips work where it can and must still give the result of
 * apply_replacements_unfiltered, which is why the same expectations go through both, with small
 * block sizes and with random texts.
 */
#include "masking/mask_application.h"

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/random_pairs.h"
#include "support/random_text.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace korvelin::masking {
namespace {

std::string u8(std::u32string_view s) {
  return text::encode_utf8(s);
}

// The number ends up in the code padded to three digits: category kisi with number 3 gives
// [KISI_003].
NumberedRecord rec(Category category, std::size_t number, std::vector<std::u32string> aliases) {
  return {category, number, U"", std::move(aliases)};
}

std::string mask(const std::string& textu8, const MetadataDocument& doc) {
  return u8(apply_masking(text::decode_utf8(textu8), doc));
}

struct Case {
  const char* name;
  std::vector<NumberedRecord> recs;
  std::string input;
  std::string expected;
};

// The alias of the second record is the beginning of the first one's, so a text with both names
// shows whether the longer alias is replaced first.
const NumberedRecord kAhmetYilmaz = rec(Category::kisi, 1, {U"Ahmet Yılmaz"});
const NumberedRecord kAhmet = rec(Category::kisi, 2, {U"Ahmet"});

TEST(ApplyMasking, Cases) {
  // Ali Veli and Veli Can have 8 characters each and overlap in "Ali Veli Can", so document order
  // alone decides which is masked. Across categories it does not: Ankara goes to kisi although
  // telefon stands first. The underscore counts as a word character, so the alias KISI finds no
  // boundary inside [KISI_001], while KISI_001 fills the brackets and does match. In "Ahmet'in2"
  // the suffix does not end at a boundary, so only the name is replaced.
  const std::vector<Case> cases = {
      {"suffix forms",
       {kAhmetYilmaz},
       "Ahmet Yılmaz'ın raporu, Ahmet Yılmaz’ın raporu, Ahmet Yılmaz 'ın raporu",
       "[KISI_001] raporu, [KISI_001] raporu, [KISI_001] raporu"},
      {"suffix after a line break", {kAhmet}, "Ahmet\n'in kitabı", "[KISI_002] kitabı"},
      {"suffix after a run of blanks", {kAhmet}, "Ahmet      ’  nin x", "[KISI_002] x"},
      {"suffix behind a date and an e-mail address",
       {rec(Category::tarih, 1, {U"12.03.2024"}), rec(Category::eposta, 1, {U"ali.bey@x.com"})},
       "12.03.2024'te ali.bey@x.com'a yazdı",
       "[TARIH_001] [EPOSTA_001] yazdı"},
      {"suffix not taken",
       {kAhmet},
       "Ahmet'İn Ahmet'in2 Ahmet'âdan Ahmet'ten.",
       "[KISI_002]'İn [KISI_002]'in2 [KISI_002]'âdan [KISI_002]."},
      {"case-sensitive",
       {kAhmetYilmaz},
       "AHMET YILMAZ ve ahmet yılmaz",
       "AHMET YILMAZ ve ahmet yılmaz"},
      {"word boundaries",
       {rec(Category::kisi, 3, {U"Ali"})},
       "Alican Ali_x Ali'nin xAli Ali",
       "Alican Ali_x [KISI_003] xAli [KISI_003]"},
      {"phone between non-word characters",
       {rec(Category::telefon, 1, {U"05321234567"})},
       "Tel:05321234567. a05321234567 (05321234567)",
       "Tel:[TELEFON_001]. a05321234567 ([TELEFON_001])"},
      {"alias starting with + after a blank, at line and text start",
       {rec(Category::telefon, 1, {U"+90 532 123 45 67"})},
       "+90 532 123 45 67\nTel: +90 532 123 45 67\n+90 532 123 45 67'yi ara",
       "[TELEFON_001]\nTel: [TELEFON_001]\n[TELEFON_001] ara"},
      {"alias ending with a dot before a blank, at text end, with a suffix",
       {rec(Category::kurum_veya_adres, 1, {U"Korvelin Yazılım A.Ş."})},
       "Korvelin Yazılım A.Ş. ile Korvelin Yazılım A.Ş.'nin ortağı Korvelin Yazılım A.Ş.",
       "[KURUM_VEYA_ADRES_001] ile [KURUM_VEYA_ADRES_001] ortağı [KURUM_VEYA_ADRES_001]"},
      {"longer alias first",
       {kAhmet, kAhmetYilmaz},
       "Ahmet Yılmaz ve Ahmet",
       "[KISI_001] ve [KISI_002]"},
      {"equal lengths, document order: first",
       {rec(Category::kisi, 1, {U"Ali Veli"}), rec(Category::kisi, 2, {U"Veli Can"})},
       "Ali Veli Can",
       "[KISI_001] Can"},
      {"equal lengths, document order: second",
       {rec(Category::kisi, 2, {U"Veli Can"}), rec(Category::kisi, 1, {U"Ali Veli"})},
       "Ali Veli Can",
       "Ali [KISI_002]"},
      {"one alias in two records: the record of the earlier list takes all",
       {rec(Category::telefon, 1, {U"Ankara"}), rec(Category::tarih, 1, {U"Ankara"}),
        rec(Category::kisi, 1, {U"Ankara"})},
       "Ankara, Ankara'da",
       "[KISI_001], [KISI_001]"},
      {"placed codes are not matched by parts of them",
       {kAhmetYilmaz, rec(Category::kurum_veya_adres, 1, {U"KISI", U"001"})},
       "Ahmet Yılmaz 001 KISI",
       "[KISI_001] [KURUM_VEYA_ADRES_001] [KURUM_VEYA_ADRES_001]"},
      {"an alias holding the whole inner text of a code matches it",
       {kAhmetYilmaz, rec(Category::tarih, 1, {U"KISI_001"})},
       "Ahmet Yılmaz",
       "[[TARIH_001]]"},
      {"an alias with a line break needs the same break",
       {rec(Category::kisi, 1, {U"Ahmet\nYılmaz"})},
       "Ahmet Yılmaz / Ahmet\nYılmaz",
       "Ahmet Yılmaz / [KISI_001]"},
      {"aliases are stripped, blank aliases skipped",
       {rec(Category::kisi, 1, {U"  Ahmet Yılmaz\n", U" ", U""})},
       "x Ahmet Yılmaz x",
       "x [KISI_001] x"},
      {"no records", {}, "Ahmet Yılmaz", "Ahmet Yılmaz"},
  };
  for (const auto& c : cases) {
    const MetadataDocument doc{"X", c.recs};
    const std::u32string input = text::decode_utf8(c.input);
    EXPECT_EQ(mask(c.input, doc), c.expected) << c.name;
    // The reference must meet the same expectation, so that agreeing with it in the random test
    // means something.
    EXPECT_EQ(u8(apply_replacements_unfiltered(input, replacement_list(doc))), c.expected)
        << c.name << " (unfiltered)";
    // Blocks cut through aliases, suffixes and codes must not change anything.
    for (std::size_t block : {1, 2, 5}) {
      EXPECT_EQ(u8(apply_replacements(input, replacement_list(doc), block)), c.expected)
          << c.name << " (blocks of " << block << ")";
    }
  }
}

TEST(ApplyReplacements, TheCodeIsInsertedLiterally) {
  // $1 and \0 would be group references in a regular expression's replacement text; here they must
  // come out as ordinary characters.
  const std::vector<Replacement> pairs = {{U"Ahmet", U"[$1\\0]"}};
  EXPECT_EQ(u8(apply_replacements(U"Ahmet ve Ahmet", pairs)), "[$1\\0] ve [$1\\0]");
  EXPECT_EQ(u8(apply_replacements_unfiltered(U"Ahmet ve Ahmet", pairs)), "[$1\\0] ve [$1\\0]");
}

TEST(ApplyMasking, NewOccurrenceAcrossAPlacedCodeIsStillMasked) {
  // "KISI_001] ve" is nowhere in the input; it arises only once the first
  // pair has placed its code, and the shortcut must not skip it.
  const MetadataDocument doc{"X", {kAhmetYilmaz, rec(Category::tarih, 1, {U"KISI_001] ve"})}};
  // Both aliases have 12 characters, so document order lets the name go first: the text becomes
  // "[KISI_001] ve Ayşe", the second pair then takes "KISI_001] ve", and the opening bracket of
  // the first code is left in front.
  EXPECT_EQ(mask("Ahmet Yılmaz ve Ayşe", doc), "[[TARIH_001] Ayşe");
  // And across the join that an empty code leaves behind.
  const std::vector<Replacement> joined = {{U"-X-", U""}, {U"ab", U"[J]"}};
  // Removing -X- turns "a-X-b c" into "ab c", and only then does the pair for ab have something to
  // match. A block of 1 puts the join on a block edge, 2048 well inside a block.
  for (std::size_t block : {1, 2048}) {
    EXPECT_EQ(u8(apply_replacements(U"a-X-b c", joined, block)), "[J] c");
  }
}

TEST(ApplyMasking, ShortcutsAgreeWithRunningEveryPair) {
  std::mt19937 rng(12345);
  // Blanks and apostrophes are repeated to make them more frequent, since suffixes depend on them.
  // The brackets, underscore and digit let aliases match parts of placed codes, and İ is a letter
  // that ends a suffix.
  const std::u32string alphabet = U"ab     _''ıİ\n[]1";
  auto random_string = [&](std::size_t min_len, std::size_t max_len) {
    return test_support::random_text(rng, alphabet, min_len, max_len);
  };
  for (int round = 0; round < 600; ++round) {
    // Uses 1 to 8 pairs by round. Codes may be empty, which joins the text on both sides, but
    // aliases have at least one character.
    const std::vector<Replacement> pairs = test_support::random_pairs(
        1 + round % 8, 3, [&] { return random_string(0, 4); }, [&] { return random_string(1, 5); });
    const std::u32string input = random_string(0, 160);
    const std::string expected = u8(apply_replacements_unfiltered(input, pairs));
    // A block of 1 cuts at each character, while 2048 is far above the 160 characters an input can
    // have. The first difference ends the test and prints the round, pairs and text needed to
    // repeat it.
    for (std::size_t block : {1, 3, 8, 2048}) {
      ASSERT_EQ(u8(apply_replacements(input, pairs, block)), expected)
          << "round " << round << " blocks of " << block << " pairs "
          << test_support::describe(pairs) << " text " << u8(input);
    }
  }
}

}  // namespace
}  // namespace korvelin::masking
