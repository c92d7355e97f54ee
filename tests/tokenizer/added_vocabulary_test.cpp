// Added tokens through the whole tokenizer: where they are cut out of the
// text, what their flags do to the cut, and the ids they get. Expectations
// from the reference on the same definitions.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "tokenizer/tokenizer.h"

namespace korvelin::tokenizer {
namespace {

using Ids = std::vector<std::int64_t>;
using Offsets = std::vector<std::pair<std::size_t, std::size_t>>;

Tokenizer with_added(const std::string& added) {
  return Tokenizer::from_json(R"({"added_tokens":[)" + added + R"(],
    "normalizer":{"type":"Lowercase"},"pre_tokenizer":{"type":"WhitespaceSplit"},
    "model":{"type":"WordPiece","unk_token":"[UNK]","continuing_subword_prefix":"##",
      "vocab":{"[UNK]":0,"a":1,"##a":2,"ı":3,"##ş":4,"##ı":5,"##k":6,"##l":7,"x":8}}})");
}

std::string token(const char* content, bool single_word, bool lstrip, bool rstrip, bool normalized,
                  bool special) {
  auto b = [](bool v) { return v ? "true" : "false"; };
  return std::string(R"({"content":")") + content + R"(","single_word":)" + b(single_word) +
         R"(,"lstrip":)" + b(lstrip) + R"(,"rstrip":)" + b(rstrip) + R"(,"normalized":)" +
         b(normalized) + R"(,"special":)" + b(special) + "}";
}

TEST(AddedVocabulary, CutsTokensOutWithTheirStripAndWordRules) {
  const Tokenizer t = with_added(token("[MASK]", false, true, false, false, true) + "," +
                                 token("ışık", true, false, false, true, false) + "," +
                                 token("<x>", false, false, true, false, false) + "," +
                                 token("a", false, false, false, false, false));
  // lstrip takes the blanks before [MASK] into its span, rstrip those after
  // <x>; ışık inside ışıklı is not a single word. New tokens get ids after
  // the model's vocabulary, one already in it keeps its id.
  const Encoding e = t.encode(U"Işık  [MASK] ışıklı ışık <x>  a");
  EXPECT_EQ(e.ids, (Ids{0, 9, 3, 4, 5, 6, 7, 5, 10, 11, 1}));
  EXPECT_EQ(e.offsets, (Offsets{{0, 4},
                                {4, 12},
                                {13, 14},
                                {14, 15},
                                {15, 16},
                                {16, 17},
                                {17, 18},
                                {18, 19},
                                {20, 24},
                                {25, 30},
                                {30, 31}}));
  EXPECT_EQ(t.encode(U"ışık[MASK]").ids, (Ids{10, 9}));
  EXPECT_EQ(t.token_to_id(U"ışık"), 10);
  EXPECT_EQ(t.token_to_id(U"[MASK]"), 9);
  EXPECT_EQ(t.token_to_id(U"a"), 1);
}

TEST(AddedVocabulary, TakesTheLongestTokenAtEachPlace) {
  const Tokenizer t = with_added(token("ab", false, false, false, false, false) + "," +
                                 token("abc", false, false, false, false, false) + "," +
                                 token("b", false, false, false, false, true));
  const Encoding e = t.encode(U"abcab b");
  EXPECT_EQ(e.ids, (Ids{10, 9, 11}));
  EXPECT_EQ(e.offsets, (Offsets{{0, 3}, {3, 5}, {6, 7}}));
  EXPECT_EQ(t.encode(U"xabcd").ids, (Ids{8, 10, 0}));
}

TEST(AddedVocabulary, RejectsAMalformedEntry) {
  for (const char* entry :
       {R"("[MASK]")", R"({"special":true})", R"({"content":"[MASK]","lstrip":"yes"})"}) {
    try {
      (void)with_added(entry);
      ADD_FAILURE() << "loaded " << entry;
    } catch (const korvelin::Error& e) {
      EXPECT_EQ(e.kind(), korvelin::ErrorKind::tokenizer);
      EXPECT_NE(std::string(e.what()).find("added token"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace korvelin::tokenizer
