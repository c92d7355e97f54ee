// WordPiece and Unigram built from their JSON, on words the pre-tokenizer
// has cut: ids and spans as the reference gives them.
#include "tokenizer/models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "tokenizer/test_components.h"

namespace korvelin::tokenizer {
namespace {

struct Out {
  std::int64_t id;
  std::uint32_t start;
  std::uint32_t end;
  bool operator==(const Out&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Out& o) {
    return os << o.id << " [" << o.start << ", " << o.end << ")";
  }
};

std::vector<Out> tokenize(const detail::Model& model, const std::u32string& word) {
  std::vector<detail::Token> tokens;
  model.tokenize(word, tokens);
  std::vector<Out> out;
  for (const detail::Token& t : tokens)
    out.push_back({t.id, t.start, t.end});
  return out;
}

constexpr const char* kWordPiece = R"({"type":"WordPiece","unk_token":"[UNK]",
    "continuing_subword_prefix":"##","max_input_chars_per_word":%MAX%,
    "vocab":{"[UNK]":0,"ka":1,"##le":2,"##ler":3,"k":4,"##a":5,"ı":6,"##ş":7}})";

std::unique_ptr<detail::Model> wordpiece(int max_chars) {
  std::string json = kWordPiece;
  json.replace(json.find("%MAX%"), 5, std::to_string(max_chars));
  return detail::make_model(test::parse(json));
}

TEST(WordPiece, TakesTheLongestPieceFirstAndFallsBackToOneUnknownWord) {
  const auto model = wordpiece(100);
  EXPECT_EQ(tokenize(*model, U"kaleler"), (std::vector<Out>{{1, 0, 2}, {2, 2, 4}, {3, 4, 7}}));
  EXPECT_EQ(tokenize(*model, U"ışş"), (std::vector<Out>{{6, 0, 1}, {7, 1, 2}, {7, 2, 3}}));
  // One piece that cannot be matched makes the whole word unknown.
  EXPECT_EQ(tokenize(*model, U"kaxle"), (std::vector<Out>{{0, 0, 5}}));
  // So does a word longer than max_input_chars_per_word.
  EXPECT_EQ(tokenize(*wordpiece(5), U"kaleler"), (std::vector<Out>{{0, 0, 7}}));
  EXPECT_EQ(model->token_to_id(U"##ler"), 3);
  EXPECT_EQ(model->id_to_token(3), U"##ler");
  EXPECT_EQ(model->vocab_size(), 8u);
}

TEST(Unigram, FindsTheBestScoringSegmentationAndFusesUnknownRuns) {
  const auto model = detail::make_model(test::parse(R"({"type":"Unigram","unk_id":0,
      "vocab":[["<unk>",0],["ka",-1],["le",-2],["ler",-1.5],["k",-3],["a",-3],["l",-3],
               ["e",-3],["r",-3],["kal",-2.9]]})"));
  // ka + le + ler (-4.5) beats kal + e + ler and the single letters.
  EXPECT_EQ(tokenize(*model, U"kaleler"), (std::vector<Out>{{1, 0, 2}, {2, 2, 4}, {3, 4, 7}}));
  EXPECT_EQ(tokenize(*model, U"kaşyle"), (std::vector<Out>{{1, 0, 2}, {0, 2, 4}, {2, 4, 6}}));
  EXPECT_EQ(tokenize(*model, U"ışş"), (std::vector<Out>{{0, 0, 3}}));
}

TEST(Unigram, FallsBackToTheBytesOfAnUnknownPieceWhenTheyAreAllInTheVocabulary) {
  const auto model = detail::make_model(test::parse(R"({"type":"Unigram","unk_id":0,
      "byte_fallback":true,
      "vocab":[["<unk>",0],["ka",-1],["<0xC5>",-5],["<0x9F>",-5],["x",-4]]})"));
  // ş is C5 9F in UTF-8: both bytes are tokens, each spanning the letter.
  EXPECT_EQ(tokenize(*model, U"kaş"), (std::vector<Out>{{1, 0, 2}, {2, 2, 3}, {3, 2, 3}}));
  EXPECT_EQ(tokenize(*model, U"şka"), (std::vector<Out>{{2, 0, 1}, {3, 0, 1}, {1, 1, 3}}));
  // "leler" has bytes outside the vocabulary: one unknown token.
  EXPECT_EQ(tokenize(*model, U"kaleler"), (std::vector<Out>{{1, 0, 2}, {0, 2, 7}}));
}

TEST(Models, RejectAVocabularyTheyCannotUse) {
  for (const char* json : {
           R"({"type":"WordPiece","vocab":[]})",
           R"({"type":"WordPiece","vocab":{"a":"zero"}})",
           R"({"type":"Unigram","vocab":[["a"]]})",
           R"({"type":"Unigram","unk_id":3,"vocab":[["a",-1.0]]})",
           R"({"type":"BPE","vocab":{},"merges":[]})",
       }) {
    try {
      (void)detail::make_model(test::parse(json));
      ADD_FAILURE() << "built " << json;
    } catch (const korvelin::Error& e) {
      EXPECT_EQ(e.kind(), korvelin::ErrorKind::tokenizer) << json;
    }
  }
}

}  // namespace
}  // namespace korvelin::tokenizer
