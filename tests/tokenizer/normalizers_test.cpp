// Each normalizer built from its JSON, on Turkish text: the normalised text
// and the original span of every character, as the reference gives them.
#include "tokenizer/normalizers.h"

#include <gtest/gtest.h>

#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "tokenizer/test_components.h"

namespace korvelin::tokenizer {
namespace {

using test::Spans;

struct Case {
  std::string json;
  std::u32string input;
  std::u32string text;
  Spans spans;
};

detail::NString normalized(const std::string& json, std::u32string_view input) {
  auto normalizer = detail::make_normalizer(test::parse(json));
  detail::NString s = detail::NString::from_original(input);
  normalizer->normalize(s);
  return s;
}

TEST(Normalizers, RewriteTheTextAndChargeEachCharacterToItsOrigin) {
  const std::vector<Case> cases = {
      // Lower-casing İ gives i + U+0307; strip_accents (null: follows
      // lowercase) drops the dot again.
      {R"({"type":"BertNormalizer","clean_text":true,"handle_chinese_chars":true,
           "strip_accents":null,"lowercase":true})",
       U"İstanbul ÇAĞRI",
       U"istanbul cagri",
       {{0, 1},
        {1, 2},
        {2, 3},
        {3, 4},
        {4, 5},
        {5, 6},
        {6, 7},
        {7, 8},
        {8, 9},
        {9, 10},
        {10, 11},
        {11, 12},
        {12, 13},
        {13, 14}}},
      // clean_text drops NUL and U+200B and turns the tab into a blank; a
      // CJK character gets a blank on either side, both charged to it.
      {R"({"type":"BertNormalizer","clean_text":true,"handle_chinese_chars":true,
           "strip_accents":false,"lowercase":false})",
       std::u32string(U"a\0b\u200Bc\td中e", 9),
       U"abc d 中 e",
       {{0, 1}, {2, 3}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {7, 8}, {7, 8}, {8, 9}}},
      {R"({"type":"Lowercase"})", U"İIı", U"i\u0307iı", {{0, 1}, {0, 1}, {1, 2}, {2, 3}}},
      {R"({"type":"NFC"})", U"e\u0301ş\u0327", U"éş\u0327", {{0, 1}, {2, 3}, {3, 4}}},
      {R"({"type":"NFD"})", U"éŞ", U"e\u0301S\u0327", {{0, 1}, {0, 1}, {1, 2}, {1, 2}}},
      {R"({"type":"NFKC"})", U"ﬁ²", U"fi2", {{0, 1}, {0, 1}, {1, 2}}},
      {R"({"type":"NFKD"})", U"ﬁİ", U"fiI\u0307", {{0, 1}, {0, 1}, {1, 2}, {1, 2}}},
      {R"({"type":"StripAccents"})", U"e\u0301ş\u0327", U"eş", {{0, 1}, {2, 3}}},
      {R"({"type":"Strip","strip_left":true,"strip_right":false})",
       U"  ab  ",
       U"ab  ",
       {{2, 3}, {3, 4}, {4, 5}, {5, 6}}},
      // Every new character takes the span of the last one it replaces.
      {R"({"type":"Replace","pattern":{"String":"ğ"},"content":"gh"})",
       U"dağ ağa",
       U"dagh agha",
       {{0, 1}, {1, 2}, {2, 3}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {5, 6}, {6, 7}}},
      // The pattern is PCRE2 syntax as written (\p{...} is not in the
      // system's own dialect).
      {R"({"type":"Replace","pattern":{"Regex":"\\p{Lu}+"},"content":"X"})",
       U"aÇĞb İc",
       U"aXb Xc",
       {{0, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}}},
      {R"({"type":"Replace","pattern":{"Regex":" {2,}"},"content":" "})",
       U"a   b c",
       U"a b c",
       {{0, 1}, {3, 4}, {4, 5}, {5, 6}, {6, 7}}},
      // Empty matches insert the content too, charged to the character
      // before them (nothing at the start), except right after a match.
      {R"({"type":"Replace","pattern":{"Regex":"b*"},"content":"X"})",
       U"abbcb",
       U"XaXcX",
       {{0, 0}, {0, 1}, {2, 3}, {3, 4}, {4, 5}}},
      {R"({"type":"Replace","pattern":{"Regex":"x?"},"content":"-"})",
       U"ab",
       U"-a-b-",
       {{0, 0}, {0, 1}, {0, 1}, {1, 2}, {1, 2}}},
      {R"j({"type":"Replace","pattern":{"Regex":"(?=c)"},"content":"-"})j",
       U"acbc",
       U"a-cb-c",
       {{0, 1}, {0, 1}, {1, 2}, {2, 3}, {2, 3}, {3, 4}}},
      {R"({"type":"Replace","pattern":{"Regex":"b*"},"content":"X"})", U"", U"", {}},
      {R"({"type":"Prepend","prepend":"▁"})", U"ab", U"▁ab", {{0, 1}, {0, 1}, {1, 2}}},
      {R"({"type":"Sequence","normalizers":[{"type":"NFD"},{"type":"StripAccents"},
                                            {"type":"Lowercase"}]})",
       U"ÇAĞRI İz",
       U"cagri iz",
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}},
  };
  for (const Case& c : cases) {
    const detail::NString s = normalized(c.json, c.input);
    EXPECT_EQ(s.text, c.text) << c.json;
    EXPECT_EQ(test::spans_of(s), c.spans) << c.json;
  }
}

TEST(Normalizers, PrecompiledMapsGraphemesThroughTheSentencePieceCharacterMap) {
  std::ifstream in(std::string(KORVELIN_SOURCE_DIR) +
                   "/tests/fixtures/tokenizers/xlmr-precompiled.json");
  const nlohmann::json definition = nlohmann::json::parse(in);
  nlohmann::json precompiled;
  for (const auto& n : definition["normalizer"]["normalizers"]) {
    if (n["type"] == "Precompiled")
      precompiled = n;
  }
  ASSERT_FALSE(precompiled.is_null());
  const struct {
    std::u32string input;
    std::u32string text;
    Spans spans;
  } cases[] = {
      // Full-width A, the fi ligature (one for two), a no-break space, ①.
      {U"Ａbc ﬁ\u00A0x①",
       U"Abc fi x1",
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}},
      // e + U+0301 is one grapheme, composed into one character.
      {U"e\u0301 ş", U"é ş", {{0, 1}, {2, 3}, {3, 4}}},
  };
  auto normalizer = detail::make_normalizer(precompiled);
  for (const auto& c : cases) {
    detail::NString s = detail::NString::from_original(c.input);
    normalizer->normalize(s);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(test::spans_of(s), c.spans);
  }
}

TEST(Normalizers, ABadReplacePatternFailsAtLoadWithTheRegexErrorAsItsCause) {
  try {
    (void)detail::make_normalizer(
        test::parse(R"({"type":"Replace","pattern":{"Regex":"(a"},"content":""})"));
    FAIL() << "compiled an unbalanced pattern";
  } catch (const korvelin::Error& e) {
    EXPECT_EQ(e.kind(), korvelin::ErrorKind::tokenizer);
    EXPECT_NE(std::string(e.what()).find("Replace normalizer: bad Regex pattern"),
              std::string::npos)
        << e.what();
    try {
      std::rethrow_if_nested(e);
      FAIL() << "no cause";
    } catch (const korvelin::Error& cause) {
      EXPECT_EQ(cause.kind(), korvelin::ErrorKind::regex);
    }
  }
}

}  // namespace
}  // namespace korvelin::tokenizer
