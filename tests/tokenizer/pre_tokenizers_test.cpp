// Each pre-tokenizer built from its JSON: the pieces it cuts and the
// original span of each, as the reference gives them.
#include "tokenizer/pre_tokenizers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "tokenizer/test_components.h"

namespace korvelin::tokenizer {
namespace {

using test::Cut;

// The pieces are taken by value because pre_tokenize rewrites the vector in place; the result is
// then read from that same vector.
std::vector<Cut> cut(const std::string& json, std::vector<detail::Piece> pieces) {
  detail::make_pre_tokenizer(test::parse(json))->pre_tokenize(pieces);
  return test::cuts_of(pieces);
}

// Starts from one piece that covers the whole text, so the spans count code points from its
// beginning. The false flags and the empty list mark ordinary text, in contrast to the added token
// built in the last test of this group.
std::vector<Cut> cut(const std::string& json, std::u32string_view text) {
  std::vector<detail::Piece> pieces;
  pieces.push_back(detail::Piece{detail::NString::from_original(text), false, {}, false});
  return cut(json, std::move(pieces));
}

TEST(PreTokenizers, CutTurkishTextAsTheReferenceDoes) {
  // Spans are half-open. The two blanks at 11 and 12 put ışık at 13 to 17, and İ counts as one
  // code point although it takes two bytes in UTF-8.
  const std::u32string text = U"İstanbul'da  ışık,, 2024'te 3.5";
  struct Case {
    std::string json;
    std::vector<Cut> cuts;
  };
  // The splitters that drop blanks leave gaps between spans, such as 11 to 13, while Digits keeps
  // blanks inside its pieces, so its spans meet end to end. In the Sequence, the second step cuts
  // what the first one left: 2024'te at 20 to 27 becomes four single digits and 'te at 24 to 27.
  const std::vector<Case> cases = {
      {R"({"type":"BertPreTokenizer"})",
       {{U"İstanbul", 0, 8},
        {U"'", 8, 9},
        {U"da", 9, 11},
        {U"ışık", 13, 17},
        {U",", 17, 18},
        {U",", 18, 19},
        {U"2024", 20, 24},
        {U"'", 24, 25},
        {U"te", 25, 27},
        {U"3", 28, 29},
        {U".", 29, 30},
        {U"5", 30, 31}}},
      // \w+|[^\w\s]+ : the two commas stay one piece.
      {R"({"type":"Whitespace"})",
       {{U"İstanbul", 0, 8},
        {U"'", 8, 9},
        {U"da", 9, 11},
        {U"ışık", 13, 17},
        {U",,", 17, 19},
        {U"2024", 20, 24},
        {U"'", 24, 25},
        {U"te", 25, 27},
        {U"3", 28, 29},
        {U".", 29, 30},
        {U"5", 30, 31}}},
      {R"({"type":"WhitespaceSplit"})",
       {{U"İstanbul'da", 0, 11}, {U"ışık,,", 13, 19}, {U"2024'te", 20, 27}, {U"3.5", 28, 31}}},
      {R"({"type":"Digits","individual_digits":false})",
       {{U"İstanbul'da  ışık,, ", 0, 20},
        {U"2024", 20, 24},
        {U"'te ", 24, 28},
        {U"3", 28, 29},
        {U".", 29, 30},
        {U"5", 30, 31}}},
      {R"({"type":"Digits","individual_digits":true})",
       {{U"İstanbul'da  ışık,, ", 0, 20},
        {U"2", 20, 21},
        {U"0", 21, 22},
        {U"2", 22, 23},
        {U"4", 23, 24},
        {U"'te ", 24, 28},
        {U"3", 28, 29},
        {U".", 29, 30},
        {U"5", 30, 31}}},
      {R"({"type":"Sequence","pretokenizers":[{"type":"WhitespaceSplit"},
            {"type":"Digits","individual_digits":true}]})",
       {{U"İstanbul'da", 0, 11},
        {U"ışık,,", 13, 19},
        {U"2", 20, 21},
        {U"0", 21, 22},
        {U"2", 22, 23},
        {U"4", 23, 24},
        {U"'te", 24, 27},
        {U"3", 28, 29},
        {U".", 29, 30},
        {U"5", 30, 31}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cut(c.json, text), c.cuts) << c.json;
}

TEST(PreTokenizers, PunctuationFollowsEachDelimiterBehaviour) {
  // The two commas in a row and the mark at the very end are what tell the behaviours apart.
  // Merging with the previous piece gives the first comma to a and leaves the second alone;
  // merging with the next gives the second comma to b and leaves the final mark alone. The blank
  // is no punctuation, so it stays with c.
  const std::u32string text = U"a,,b. c!";
  const struct {
    const char* behavior;
    std::vector<Cut> cuts;
  } cases[] = {
      {"Removed", {{U"a", 0, 1}, {U"b", 3, 4}, {U" c", 5, 7}}},
      {"Isolated",
       {{U"a", 0, 1},
        {U",", 1, 2},
        {U",", 2, 3},
        {U"b", 3, 4},
        {U".", 4, 5},
        {U" c", 5, 7},
        {U"!", 7, 8}}},
      {"MergedWithPrevious", {{U"a,", 0, 2}, {U",", 2, 3}, {U"b.", 3, 5}, {U" c!", 5, 8}}},
      {"MergedWithNext", {{U"a", 0, 1}, {U",", 1, 2}, {U",b", 2, 4}, {U". c", 4, 7}, {U"!", 7, 8}}},
      {"Contiguous",
       {{U"a", 0, 1}, {U",,", 1, 3}, {U"b", 3, 4}, {U".", 4, 5}, {U" c", 5, 7}, {U"!", 7, 8}}},
  };
  for (const auto& c : cases) {
    const std::string json =
        std::string(R"({"type":"Punctuation","behavior":")") + c.behavior + R"("})";
    EXPECT_EQ(cut(json, text), c.cuts) << c.behavior;
  }
  // An unknown behaviour must raise an error, not quietly fall back to one of the five above.
  EXPECT_THROW((void)cut(R"({"type":"Punctuation","behavior":"Sideways"})", text), korvelin::Error);
}

TEST(PreTokenizers, MetaspaceReplacesBlanksAndPrependsByItsScheme) {
  // With splitting on, each blank turns into a mark that opens a new piece: the blank at 4 stands
  // alone and the one at 5 joins var, giving 5 to 9. A prepended mark has no character of its own
  // in the text, so ▁ışık still spans 0 to 4.
  const std::u32string text = U"ışık  var";
  const struct {
    const char* json;
    std::vector<Cut> cuts;
  } cases[] = {
      {R"({"type":"Metaspace","replacement":"▁","prepend_scheme":"always","split":true})",
       {{U"▁ışık", 0, 4}, {U"▁", 4, 5}, {U"▁var", 5, 9}}},
      {R"({"type":"Metaspace","replacement":"▁","prepend_scheme":"never","split":true})",
       {{U"ışık", 0, 4}, {U"▁", 4, 5}, {U"▁var", 5, 9}}},
      {R"({"type":"Metaspace","replacement":"▁","prepend_scheme":"always","split":false})",
       {{U"▁ışık▁▁var", 0, 9}}},
      // The older spelling of the scheme.
      {R"({"type":"Metaspace","replacement":"▁","add_prefix_space":false})",
       {{U"ışık", 0, 4}, {U"▁", 4, 5}, {U"▁var", 5, 9}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cut(c.json, text), c.cuts) << c.json;

  // "first" prepends only to the piece that starts the text (pieces after an
  // added token do not).
  const detail::NString whole = detail::NString::from_original(U"ab cd");
  std::vector<detail::Piece> pieces;
  // A slice keeps the positions of the original text, so cd still starts at 3. That is how it can
  // be told from the piece at the start of the text, although both are separate pieces here.
  pieces.push_back(detail::Piece{whole.slice(0, 2), false, {}, false});
  pieces.push_back(detail::Piece{whole.slice(3, 5), false, {}, false});
  EXPECT_EQ(
      cut(R"({"type":"Metaspace","replacement":"▁","prepend_scheme":"first"})", std::move(pieces)),
      (std::vector<Cut>{{U"▁ab", 0, 2}, {U"cd", 3, 5}}));
}

TEST(PreTokenizers, LeaveThePiecesOfAddedTokensAlone) {
  std::vector<detail::Piece> pieces;
  const detail::NString whole = detail::NString::from_original(U"a b[SEP]c d");
  pieces.push_back(detail::Piece{whole.slice(0, 3), false, {}, false});
  // The added piece has both flags set and already carries a token entry, whose 0 and 5 match the
  // five code points of [SEP]. Its neighbours are still cut at their blanks.
  detail::Piece added{whole.slice(3, 8), true, {{7, 0, 5}}, true};
  pieces.push_back(added);
  pieces.push_back(detail::Piece{whole.slice(8, 11), false, {}, false});
  EXPECT_EQ(cut(R"({"type":"WhitespaceSplit"})", std::move(pieces)),
            (std::vector<Cut>{
                {U"a", 0, 1}, {U"b", 2, 3}, {U"[SEP]", 3, 8}, {U"c", 8, 9}, {U"d", 10, 11}}));
}

}  // namespace
}  // namespace korvelin::tokenizer
