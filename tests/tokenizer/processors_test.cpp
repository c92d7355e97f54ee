// Post-processors through the whole tokenizer (RoBERTa trimming looks at
// the text of each token): special tokens, type ids and trimmed spans as the
// reference gives them.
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

// Pieces with blanks in them (" a", "b "), as sentencepiece vocabularies
// hold them.
Tokenizer with_processor(const std::string& processor) {
  // The place in the list is the id: " a" is 1, "b " is 2, <s> is 3, </s> is 4 and c is 5. There
  // is no normalizer or pre-tokenizer, so blanks reach the model as they are. The processor is
  // spliced in unquoted and must be a complete JSON value.
  return Tokenizer::from_json(R"({"post_processor":)" + processor + R"(,
    "model":{"type":"Unigram","unk_id":0,"vocab":[["<unk>",0],[" a",-1],["b ",-1],["<s>",-1],
                                                  ["</s>",-1],["c",-1],[" ",-1]]}})");
}

TEST(Processors, BertProcessingWrapsTheSequenceInClsAndSep) {
  const Tokenizer t =
      with_processor(R"({"type":"BertProcessing","sep":["</s>",4],"cls":["<s>",3]})");
  // The letter a has no entry of its own, so the text can be covered without the unknown token
  // only as c, " a" and "b ", at 0 to 1, 1 to 3 and 3 to 5. The wrapping tokens stand for no text
  // and get the empty span 0 to 0.
  const Encoding e = t.encode(U"c ab ");
  EXPECT_EQ(e.ids, (Ids{3, 5, 1, 2, 4}));
  EXPECT_EQ(e.offsets, (Offsets{{0, 0}, {0, 1}, {1, 3}, {3, 5}, {0, 0}}));
  EXPECT_EQ(t.encode(U"c ab ", false).ids, (Ids{5, 1, 2}));
}

TEST(Processors, RobertaProcessingTrimsBlanksOffTheSpans) {
  // In " ab " the tokens cover 0 to 2 and 2 to 4 before trimming. The second always loses its
  // blank when trimming is on; the first loses its own only without add_prefix_space. In "c ab "
  // the token " a" is not the first, so it shrinks to 2 to 3 in spite of that flag.
  const struct {
    const char* flags;
    std::u32string text;
    Offsets offsets;  // without special tokens
  } cases[] = {
      // The one blank a first token has because of add_prefix_space stays.
      {R"("trim_offsets":true,"add_prefix_space":true)", U" ab ", {{0, 2}, {2, 3}}},
      {R"("trim_offsets":true,"add_prefix_space":true)", U"c ab ", {{0, 1}, {2, 3}, {3, 4}}},
      {R"("trim_offsets":true,"add_prefix_space":false)", U" ab ", {{1, 2}, {2, 3}}},
      {R"("trim_offsets":false,"add_prefix_space":true)", U"c ab ", {{0, 1}, {1, 3}, {3, 5}}},
  };
  for (const auto& c : cases) {
    const Tokenizer t = with_processor(
        std::string(R"({"type":"RobertaProcessing","sep":["</s>",4],"cls":["<s>",3],)") + c.flags +
        "}");
    EXPECT_EQ(t.encode(c.text, false).offsets, c.offsets) << c.flags;
    // Special tokens must not disturb the trimming: the same spans are expected, with an empty one
    // at either end. The first token of the text is still treated as first although <s> now stands
    // before it.
    Offsets with_special = c.offsets;
    with_special.insert(with_special.begin(), {0, 0});
    with_special.emplace_back(0, 0);
    EXPECT_EQ(t.encode(c.text).offsets, with_special) << c.flags;
  }
}

TEST(Processors, TemplateProcessingPlacesSpecialTokensAndTypeIds) {
  // </s> expands to the two ids 4 and 5, and both take type 2 and an empty span, even though 5 is
  // also the ordinary token c.
  const Tokenizer t = with_processor(R"({"type":"TemplateProcessing",
      "single":[{"SpecialToken":{"id":"<s>","type_id":0}},{"Sequence":{"id":"A","type_id":1}},
                {"SpecialToken":{"id":"</s>","type_id":2}}],
      "pair":[],
      "special_tokens":{"<s>":{"id":"<s>","ids":[3],"tokens":["<s>"]},
                        "</s>":{"id":"</s>","ids":[4,5],"tokens":["</s>","c"]}}})");
  const Encoding e = t.encode(U" ab ");
  EXPECT_EQ(e.ids, (Ids{3, 1, 2, 4, 5}));
  EXPECT_EQ(e.type_ids, (Ids{0, 1, 1, 2, 2}));
  EXPECT_EQ(e.offsets, (Offsets{{0, 0}, {0, 2}, {2, 4}, {0, 0}, {0, 0}}));
  // Leaving out the special tokens does not bypass the template: the sequence keeps its type id of
  // 1 instead of going back to 0.
  const Encoding bare = t.encode(U" ab ", false);
  EXPECT_EQ(bare.ids, (Ids{1, 2}));
  EXPECT_EQ(bare.type_ids, (Ids{1, 1}));
}

TEST(Processors, RejectATemplateTheyCannotFill) {
  // The first template uses a special token it does not define, the second asks for a sequence B
  // in the form for a single text, and in the third sep lacks its id.
  for (const char* processor : {
           R"({"type":"TemplateProcessing","single":[{"SpecialToken":{"id":"<s>"}}]})",
           R"({"type":"TemplateProcessing","single":[{"Sequence":{"id":"B"}}]})",
           R"({"type":"BertProcessing","sep":["</s>"],"cls":["<s>",3]})",
       }) {
    // The error must come while loading, before any text is encoded. An exception of another type
    // is not caught here and fails the test as well.
    try {
      (void)with_processor(processor);
      ADD_FAILURE() << "loaded " << processor;
    } catch (const korvelin::Error& e) {
      EXPECT_EQ(e.kind(), korvelin::ErrorKind::tokenizer) << processor;
    }
  }
}

}  // namespace
}  // namespace korvelin::tokenizer
