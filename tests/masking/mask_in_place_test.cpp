// The in-place form the mask command uses, and the direct alias matcher of
// the block-wise path, against the reference that runs every pair's regular
// expression over the whole text.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "masking/mask_application.h"
#include "support/random_text.h"
#include "text/utf8.h"

namespace korvelin::masking {
namespace {

using Json = nlohmann::ordered_json;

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
    Json doc = Json::object();
    doc["entities"] = Json::array();
    for (int r = 0; r < 1 + round % 6; ++r) {
      Json rec;
      rec["mask"] = u8(U"[K_" + random_string(0, 2) + U"]");
      rec["aliases"] = Json::array();
      for (int a = 0; a < 2; ++a) {
        rec["aliases"].push_back(u8(random_string(1, 4)));
      }
      doc["entities"].push_back(rec);
    }
    const std::u32string input = random_string(0, 200);
    const std::string expected = u8(apply_masking_from_json_unfiltered(input, doc));
    std::u32string text = input;
    apply_masking_in_place(text, doc);
    ASSERT_EQ(u8(text), expected) << "round " << round << " document " << doc.dump() << " text "
                                  << u8(input);
    ASSERT_EQ(u8(apply_masking_from_json(input, doc, 5)), expected) << "round " << round;
  }
}

TEST(ApplyMaskingInPlace, LeavesTheTextAloneWhenTheDocumentIsBad) {
  std::u32string text = U"Ahmet Yılmaz";
  const Json doc = Json::parse(R"({"entities": [{"mask": "[KISI_001]", "aliases": [1]}]})");
  EXPECT_THROW(apply_masking_in_place(text, doc), Error);
  EXPECT_EQ(text, U"Ahmet Yılmaz");
  const Json none = Json::parse(R"({"entities": []})");
  apply_masking_in_place(text, none);
  EXPECT_EQ(text, U"Ahmet Yılmaz");
}

}  // namespace
}  // namespace korvelin::masking
