// The in-place form the mask command uses, and the direct alias matcher of
// the block-wise path, against the reference that runs every pair's regular
// expression over the whole text.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "masking/mask_application.h"
#include "support/random_pairs.h"
#include "support/random_text.h"
#include "text/utf8.h"

namespace korvelin::masking {
namespace {

std::string u8(std::u32string_view s) {
  return text::encode_utf8(s);
}

// Random texts and aliases over letters that test every edge of the pattern:
// both apostrophes, blanks of several kinds, suffix letters, word characters
// that are not suffix letters (İ, â, digits, '_'), and punctuation at alias
// edges, so that the boundaries in front and behind are asked for or not.
TEST(ApplyMaskingInPlace, AgreesWithRunningEveryPair) {
  std::mt19937 rng(20261221);
  const std::u32string alphabet = U"aşI  \t\u00a0'\u2019İâ9_.-+\n";
  auto random_string = [&](std::size_t min_len, std::size_t max_len) {
    return test_support::random_text(rng, alphabet, min_len, max_len);
  };
  for (int round = 0; round < 800; ++round) {
    const std::vector<Replacement> pairs = test_support::random_pairs(
        1 + round % 6, 2, [&] { return U"[K_" + random_string(0, 2) + U"]"; },
        [&] { return random_string(1, 4); });
    const std::u32string input = random_string(0, 200);
    const std::string expected = u8(apply_replacements_unfiltered(input, pairs));
    std::u32string text = input;
    apply_replacements_in_place(text, pairs);
    ASSERT_EQ(u8(text), expected) << "round " << round << " pairs " << test_support::describe(pairs)
                                  << " text " << u8(input);
    ASSERT_EQ(u8(apply_replacements(input, pairs, 5)), expected) << "round " << round;
  }
}

TEST(ApplyMaskingInPlace, GivesTheResultOfApplyMasking) {
  const MetadataDocument doc{"X",
                             {{Category::eposta, 1, U"a@b.co", {U"a@b.co"}},
                              {Category::kisi, 1, U"Ahmet Yılmaz", {U"Ahmet Yılmaz", U"Ahmet"}}}};
  const std::u32string input = U"Ahmet Yılmaz'a a@b.co'dan Ahmet yazdı";
  std::u32string text = input;
  apply_masking_in_place(text, doc);
  EXPECT_EQ(u8(text), "[KISI_001] [EPOSTA_001] [KISI_001] yazdı");
  EXPECT_EQ(text, apply_masking(input, doc));
  // Without records the text stays as it is.
  apply_masking_in_place(text, MetadataDocument{"X", {}});
  EXPECT_EQ(u8(text), "[KISI_001] [EPOSTA_001] [KISI_001] yazdı");
}

}  // namespace
}  // namespace korvelin::masking
