// Loading rules and a readable worked example of the tokenizer; the
// differential test against the reference covers the encoding at large.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "tokenizer/tokenizer.h"

namespace {

using korvelin::tokenizer::Encoding;
using korvelin::tokenizer::Tokenizer;
using Offsets = std::vector<std::pair<std::size_t, std::size_t>>;

// A tiny BERT-style definition; `extra` is spliced into the top-level object.
std::string bert_json(const std::string& extra = "",
                      const std::string& normalizer =
                          R"({"type":"BertNormalizer","clean_text":true,"handle_chinese_chars":true,
                              "strip_accents":null,"lowercase":true})",
                      const std::string& model_extra = "") {
  // The pieces are joined as plain text, so a non-empty extra must end with a comma and a
  // non-empty model_extra must begin with one. The ids run from 0 to 10 without a gap; an id at or
  // above the number of entries would be refused at load.
  return R"({"version":"1.0",)" + extra + R"(
    "added_tokens":[
      {"id":0,"content":"[UNK]","single_word":false,"lstrip":false,"rstrip":false,
       "normalized":false,"special":true},
      {"id":1,"content":"[CLS]","single_word":false,"lstrip":false,"rstrip":false,
       "normalized":false,"special":true},
      {"id":2,"content":"[SEP]","single_word":false,"lstrip":false,"rstrip":false,
       "normalized":false,"special":true}],
    "normalizer":)" +
         normalizer + R"(,
    "pre_tokenizer":{"type":"BertPreTokenizer"},
    "post_processor":{"type":"BertProcessing","sep":["[SEP]",2],"cls":["[CLS]",1]},
    "decoder":{"type":"WordPiece","prefix":"##","cleanup":true},
    "model":{"type":"WordPiece","unk_token":"[UNK]","continuing_subword_prefix":"##",
             "max_input_chars_per_word":100)" +
         model_extra + R"(,
             "vocab":{"[UNK]":0,"[CLS]":1,"[SEP]":2,"cag":3,"##rı":4,"ısık":5,"i":6,"##stanbul":7,
                      "'":8,"##da":9,"ve":10}}})";
}

TEST(Tokenizer, EncodesTurkishWithCodePointSpansAndSpecialTokens) {
  const Tokenizer t = Tokenizer::from_json(bert_json());
  // Lower-casing İ gives i + U+0307, which strip_accents (following
  // lowercase) removes again; spans still count the text as passed in.
  const Encoding e = t.encode(U"Çağrı ve İstanbul'da ışık");
  // Çağrı becomes cagrı and splits into cag and ##rı, as the dotless ı is a letter of its own and
  // loses nothing with the accents. The apostrophe is cut off as a word, so da starts a new word
  // and cannot match ##da: it becomes [UNK], id 0.
  EXPECT_EQ(e.ids, (std::vector<std::int64_t>{1, 3, 4, 10, 6, 7, 8, 0, 5, 2}));
  // The spans point into the text before normalisation: İ alone is 9 to 10 and the rest of its
  // word 10 to 17. The unknown word keeps its span of 18 to 20, while [CLS] and [SEP] have empty
  // ones.
  EXPECT_EQ(e.offsets, (Offsets{{0, 0},
                                {0, 3},
                                {3, 5},
                                {6, 8},
                                {9, 10},
                                {10, 17},
                                {17, 18},
                                {18, 20},
                                {21, 25},
                                {0, 0}}));
  // Special tokens count as attended, and a single text has type 0 throughout.
  EXPECT_EQ(e.attention_mask, std::vector<std::int64_t>(e.ids.size(), 1));
  EXPECT_EQ(e.type_ids, std::vector<std::int64_t>(e.ids.size(), 0));

  const Encoding bare = t.encode(U"ışık", false);
  EXPECT_EQ(bare.ids, (std::vector<std::int64_t>{5}));
  EXPECT_EQ(bare.offsets, (Offsets{{0, 4}}));

  // An empty text is valid input and still gets its two special tokens.
  const Encoding empty = t.encode(U"");
  EXPECT_EQ(empty.ids, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(empty.offsets, (Offsets{{0, 0}, {0, 0}}));

  // The lookup takes the entry exactly as written in the vocabulary, with its ## prefix. A missing
  // token gives an empty optional and not the id of [UNK], so callers can tell the two apart.
  EXPECT_EQ(t.token_to_id(U"##rı"), 4);
  EXPECT_EQ(t.token_to_id(U"[SEP]"), 2);
  EXPECT_EQ(t.token_to_id(U"yok"), std::nullopt);
}

TEST(Tokenizer, IgnoresPaddingAndTruncationOfTheDefinition) {
  // The spliced settings would cut the result to 3 ids or pad it to 16. The expected 7 ids, five
  // words and two special tokens, show that neither took effect.
  const Tokenizer t = Tokenizer::from_json(bert_json(
      R"("truncation":{"direction":"Right","max_length":3,"strategy":"LongestFirst","stride":0},
         "padding":{"strategy":{"Fixed":16},"direction":"Right","pad_to_multiple_of":null,
                    "pad_id":0,"pad_type_id":0,"pad_token":"[UNK]"},)"));
  const Encoding e = t.encode(U"ışık ışık ışık ışık ışık");
  EXPECT_EQ(e.ids, (std::vector<std::int64_t>{1, 5, 5, 5, 5, 5, 2}));
}

TEST(Tokenizer, FailsAtLoadNamingAnUnsupportedOrMalformedComponent) {
  // named is a fragment the error message must contain, so that a user can find the faulty
  // component.
  struct Case {
    std::string json;
    std::string named;
  };
  // Despite its name this holds an Nmt normalizer. It is used twice, alone and inside a Sequence,
  // to show that nested components are checked too.
  const std::string precompiled = R"({"type":"Nmt"})";
  // Ids must lie below the number of entries: with two entries, 0 and 1 are allowed and 2 is
  // already outside. In the same way an unk_id of 7 points past a vocabulary of one entry.
  const std::vector<Case> cases = {
      {bert_json("", precompiled), "Nmt"},
      {bert_json("", R"({"type":"Sequence","normalizers":[{"type":"NFC"},)" + precompiled + "]}"),
       "Nmt"},
      {bert_json("", R"({"type":"Precompiled","precompiled_charsmap":"AAAA"})"), "Precompiled"},
      {bert_json("", R"({"type":"Replace","pattern":{"Regex":"("},"content":" "})"), "Regex"},
      {bert_json("", R"({"type":"ByteLevel"})"), "ByteLevel"},
      {R"({"model":{"type":"BPE","vocab":{},"merges":[]}})", "BPE"},
      {R"({"pre_tokenizer":{"type":"Split","pattern":{"String":" "},"behavior":"Removed"},
           "model":{"type":"WordPiece","vocab":{"[UNK]":0}}})",
       "Split"},
      {R"({"pre_tokenizer":{"type":"ByteLevel","add_prefix_space":true},
           "model":{"type":"WordPiece","vocab":{"[UNK]":0}}})",
       "ByteLevel"},
      {R"({"post_processor":{"type":"ByteLevel","trim_offsets":true},
           "model":{"type":"WordPiece","vocab":{"[UNK]":0}}})",
       "ByteLevel"},
      {R"({"normalizer":null})", "no model"},
      {R"([1, 2])", "not a JSON object"},
      {R"({"model": )", "not valid JSON"},
      {R"({"model":{"type":"Unigram","unk_id":7,"vocab":[["<unk>",0.0]]}})", "unk_id"},
      // An id far beyond the vocabulary's size (once gigabytes before the
      // first token), and a negative one: a damaged vocabulary.
      {R"({"model":{"type":"WordPiece","vocab":{"[UNK]":0,"a":100000000}}})", "100000000"},
      {R"({"model":{"type":"WordPiece","vocab":{"[UNK]":0,"a":2}}})", "outside the vocabulary"},
      {R"({"model":{"type":"WordPiece","vocab":{"[UNK]":-1}}})", "outside the vocabulary"},
  };
  for (const Case& c : cases) {
    // Loading alone must fail. If it succeeds, the failure is recorded and the loop goes on, so
    // one run shows every definition that was wrongly accepted.
    try {
      (void)Tokenizer::from_json(c.json);
      ADD_FAILURE() << "loaded: " << c.json;
    } catch (const korvelin::Error& e) {
      EXPECT_EQ(kind_name(e.kind()), "TokenizerError");
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos)
          << e.what() << " does not name " << c.named;
    }
  }
}

TEST(Tokenizer, ReportsAMissingFileWithItsPath) {
  // The parent directory is absent as well, so a tokenizer.json lying in the temporary directory
  // cannot satisfy the test.
  const std::filesystem::path missing =
      std::filesystem::temp_directory_path() / "korvelin-no-such-dir" / "tokenizer.json";
  try {
    (void)Tokenizer::from_file(missing);
    FAIL() << "loaded a missing file";
  } catch (const korvelin::Error& e) {
    EXPECT_EQ(kind_name(e.kind()), "TokenizerError");
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
}

TEST(Tokenizer, FailsOnTextItCannotRepresentRatherThanGuessing) {
  // Without an unknown token the reference refuses the text too.
  const Tokenizer wordpiece =
      Tokenizer::from_json(R"({"model":{"type":"WordPiece","unk_token":"[UNK]","vocab":{"a":0}}})");
  // The definition names [UNK] but its vocabulary lacks it. That does not prevent loading or
  // encoding known text; the error comes with the first word that needs the unknown token.
  EXPECT_EQ(wordpiece.encode(U"a").ids, (std::vector<std::int64_t>{0}));
  EXPECT_THROW((void)wordpiece.encode(U"b"), korvelin::Error);

  const Tokenizer unigram = Tokenizer::from_json(
      R"({"model":{"type":"Unigram","unk_id":null,"vocab":[["a",-1.0],["ab",-1.5]]}})");
  // The lone b has no entry, so aab can only be a followed by ab, with a score of -2.5. In ac
  // nothing covers the c, and with a null unk_id there is no token to stand in for it.
  EXPECT_EQ(unigram.encode(U"aab").ids, (std::vector<std::int64_t>{0, 1}));
  EXPECT_THROW((void)unigram.encode(U"ac"), korvelin::Error);
}

// The pattern compiles, so loading succeeds and the error appears during encoding. The raw string
// needs the delimiter j because the JSON contains a closing parenthesis followed by a quote, which
// would end a plain raw string.
TEST(Tokenizer, AMatchErrorFailsTheEncodingWithTheRegexErrorAsItsCause) {
  // (?R) recurses at the same place without end: PCRE2 stops with an error,
  // which must not read as "no match" (the text would go on unreplaced).
  const Tokenizer t = Tokenizer::from_json(
      bert_json("", R"j({"type":"Replace","pattern":{"Regex":"(?R)"},"content":"x"})j"));
  try {
    (void)t.encode(U"ışık");
    FAIL() << "encoded despite the match error";
  } catch (const korvelin::Error& e) {
    EXPECT_EQ(e.kind(), korvelin::ErrorKind::tokenizer);
    // The outer error has the tokenizer kind, and the regex error must travel nested inside it.
    // std::rethrow_if_nested throws that cause if there is one and otherwise returns, in which
    // case the FAIL after it is reached.
    try {
      std::rethrow_if_nested(e);
      FAIL() << "no cause";
    } catch (const korvelin::Error& cause) {
      EXPECT_EQ(cause.kind(), korvelin::ErrorKind::regex);
    }
  }
}

}  // namespace
