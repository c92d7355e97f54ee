// The pure parts of chunked classification: chunks, windows over long
// encodings, the walk over classified positions, the label map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "detect/chunking.h"

namespace korvelin::detect {
namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

std::vector<std::size_t> lengths(const std::vector<std::u32string>& chunks) {
  std::vector<std::size_t> out;
  for (const auto& c : chunks)
    out.push_back(c.size());
  return out;
}

TEST(BuildChunks, JoinsWholeLinesBelowTheLimit) {
  const std::u32string a1000(1000, U'a');
  const std::u32string b498(498, U'b');
  const std::u32string b499(499, U'b');
  struct Case {
    std::u32string text;
    std::vector<std::size_t> lengths;
  };
  const std::vector<Case> cases = {
      {U"", {}},
      {U"\n\n \t\n", {}},
      {U"abc", {4}},
      {U"abc\n", {5}},                 // the empty last paragraph adds its own line feed
      {a1000 + U"\n" + b498, {1500}},  // 1000 + 498 < 1500
      {a1000 + U"\n" + b499, {1001, 500}},
      {std::u32string(4000, U'x'), {4001}},
      {U"  \nabc", {7}},  // whitespace joins a chunk that has text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lengths(build_chunks(c.text)), c.lengths) << c.text.size();
  }
  EXPECT_EQ(build_chunks(U"abc\n"), std::vector<std::u32string>{U"abc\n\n"});
  EXPECT_EQ(build_chunks(U"a\r\nb"), std::vector<std::u32string>{U"a\r\nb\n"});
}

TEST(BuildChunks, DropsWhitespaceOnlyChunksBetweenOthers) {
  const std::u32string text = std::u32string(1400, U'a') + U"\n" + std::u32string(1400, U' ') +
                              U"\n" + std::u32string(1400, U'b');
  const auto chunks = build_chunks(text);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0], std::u32string(1400, U'a') + U"\n");
  EXPECT_EQ(chunks[1], std::u32string(1400, U'b') + U"\n");
}

// A stand-in tokenizer: every run of non-blank characters is cut into tokens
// of at most 4 characters; [CLS] and [SEP] (span (0, 0)) surround the text.
// With `lead` > 0 it also puts that many extra positions in front of every
// piece it encodes alone, as a context-dependent tokenizer may.
Encoding fake_encode(std::u32string_view text, std::size_t lead = 0) {
  Encoding e;
  auto push = [&e](std::size_t s, std::size_t t, std::int64_t id) {
    e.ids.push_back(id);
    e.attention_mask.push_back(1);
    e.type_ids.push_back(0);
    e.offsets.emplace_back(s, t);
  };
  push(0, 0, 101);
  for (std::size_t i = 0; i < lead; ++i)
    push(0, 0, 100);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == U' ' || text[i] == U'\n') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && j - i < 4 && text[j] != U' ' && text[j] != U'\n')
      ++j;
    push(i, j, static_cast<std::int64_t>(text[i]));
    i = j;
  }
  push(0, 0, 102);
  return e;
}

Spans content_spans(const std::vector<Encoding>& windows) {
  Spans out;
  for (const Encoding& w : windows) {
    for (const auto& s : w.offsets) {
      if (s.first != 0 || s.second != 0)
        out.push_back(s);
    }
  }
  return out;
}

Spans content_spans(const Encoding& e) {
  return content_spans(std::vector<Encoding>{e});
}

TEST(SplitIntoWindows, AnEncodingThatFitsIsTheOnlyWindow) {
  const std::u32string chunk = U"bir iki üç\n";
  const auto windows = split_into_windows(
      chunk, fake_encode(chunk), [](std::u32string_view p) { return fake_encode(p); }, 5);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].ids.size(), 5u);
}

TEST(SplitIntoWindows, CoversEveryTokenOnceCuttingAtWhitespace) {
  // Words of 6 characters are two tokens each; 8 positions leave 6 for text.
  const std::u32string chunk = U"aaaaaa bbbbbb cccccc dddddd eeeeee ffffff gggggg\n";
  const Encoding whole = fake_encode(chunk);
  const auto windows = split_into_windows(
      chunk, whole, [](std::u32string_view p) { return fake_encode(p); }, 7);
  EXPECT_EQ(content_spans(windows), content_spans(whole));
  for (const Encoding& w : windows) {
    EXPECT_LE(w.ids.size(), 7u);
    EXPECT_EQ(w.ids.front(), 101);  // each window is a complete encoding
    EXPECT_EQ(w.ids.back(), 102);
    // 5 text positions would split a word: each window holds whole words.
    std::size_t content = 0;
    for (const auto& s : w.offsets)
      content += (s.first != 0 || s.second != 0) ? 1 : 0;
    EXPECT_EQ(content % 2, 0u);
  }
  ASSERT_EQ(windows.size(), 4u);  // 4 + 4 + 4 + 2 tokens
  EXPECT_EQ(windows[1].offsets[1], (std::pair<std::size_t, std::size_t>{14, 18}));
}

TEST(SplitIntoWindows, CutsInsideAWordWithoutWhitespaceInReach) {
  const std::u32string chunk = std::u32string(40, U'x') + U"\n";  // ten 4-character tokens
  const Encoding whole = fake_encode(chunk);
  const auto windows = split_into_windows(
      chunk, whole, [](std::u32string_view p) { return fake_encode(p); }, 5);
  EXPECT_EQ(content_spans(windows), content_spans(whole));
  ASSERT_EQ(windows.size(), 4u);  // 3 + 3 + 3 + 1 tokens
  for (const Encoding& w : windows)
    EXPECT_LE(w.ids.size(), 5u);
}

// Like a Metaspace tokenizer: a word's token takes in the blank before it.
Encoding blank_led_encode(std::u32string_view text) {
  Encoding e = fake_encode(text);
  for (auto& span : e.offsets) {
    if (span.first > 0 && text[span.first - 1] == U' ')
      --span.first;
  }
  return e;
}

TEST(SplitIntoWindows, CutsBeforeATokenThatOpensWithItsBlank) {
  // Tokens aaaa, aa, " bbbb", bb, " cc": three fit, but the third would cut
  // "bbbbbb" in two.
  const std::u32string chunk = U"aaaaaa bbbbbb cc\n";
  const Encoding whole = blank_led_encode(chunk);
  const auto windows = split_into_windows(chunk, whole, blank_led_encode, 5);
  EXPECT_EQ(content_spans(windows), content_spans(whole));
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(content_spans(windows[0]), (Spans{{0, 4}, {4, 6}}));
}

TEST(SplitIntoWindows, TakesFewerTokensWhenAPieceEncodesLonger) {
  const std::u32string chunk = U"aa bb cc dd ee ff gg hh ii jj\n";
  const Encoding whole = fake_encode(chunk);
  const auto windows = split_into_windows(
      chunk, whole, [](std::u32string_view p) { return fake_encode(p, 2); }, 6);
  EXPECT_EQ(content_spans(windows), content_spans(whole));
  for (const Encoding& w : windows)
    EXPECT_LE(w.ids.size(), 6u);
}

TEST(SplitIntoWindows, SurvivesATokenThatAloneExceedsTheLimit) {
  const std::u32string chunk = U"aa bb\n";
  const Encoding whole = fake_encode(chunk, 6);
  const auto windows = split_into_windows(
      chunk, whole, [](std::u32string_view p) { return fake_encode(p, 6); }, 4);
  ASSERT_EQ(windows.size(), 2u);
  for (const Encoding& w : windows)
    EXPECT_EQ(w.ids.size(), 4u);
}

LabelTable labels() {
  return {true, {{"0", U"O"}, {"1", U"B-PER"}, {"2", U"I-PER"}, {"3", U"B-LOC"}, {"5", U"X"}}};
}

TEST(CollectEntitySpans, FollowsTheMergingRules) {
  struct Case {
    const char* what;
    Spans offsets;
    std::vector<std::size_t> classes;
    std::vector<EntitySpan> expected;
  };
  const std::vector<Case> cases = {
      {"special tokens are skipped whatever their class",
       {{0, 0}, {0, 3}, {0, 0}},
       {1, 1, 3},
       {{0, 3, U"PER"}}},
      {"within 2 code points joins", {{0, 3}, {5, 9}}, {1, 2}, {{0, 9, U"PER"}}},
      {"3 code points apart stays apart",
       {{0, 3}, {6, 9}},
       {1, 1},
       {{0, 3, U"PER"}, {6, 9, U"PER"}}},
      {"O positions neither close nor extend",
       {{0, 3}, {3, 4}, {4, 8}},
       {1, 0, 1},
       {{0, 8, U"PER"}}},
      {"another type closes the last span for good",
       {{0, 3}, {4, 8}, {9, 12}},
       {1, 3, 1},
       {{0, 3, U"PER"}, {4, 8, U"LOC"}, {9, 12, U"PER"}}},
      {"a class without an entry is O", {{0, 3}, {4, 6}}, {4, 1}, {{4, 6, U"PER"}}},
      {"a short label gives an empty type", {{0, 3}}, {5}, {{0, 3, U""}}},
      {"the end is the larger of the two", {{0, 9}, {2, 4}}, {1, 1}, {{0, 9, U"PER"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(collect_entity_spans(c.offsets, c.classes, labels()), c.expected) << c.what;
  }
}

TEST(CollectEntitySpans, ALabelTableThatIsNoObjectFailsAtTheFirstLookup) {
  const LabelTable list{false, {}};
  EXPECT_TRUE(collect_entity_spans({{0, 0}, {0, 0}}, {1, 1}, list).empty());
  // A label that is not a text fails when it is looked up, not before.
  const LabelTable number_label{true, {{"0", U"O"}, {"1", std::nullopt}}};
  EXPECT_TRUE(collect_entity_spans({{0, 3}}, {0}, number_label).empty());
  for (const LabelTable& bad : {list, number_label}) {
    try {
      collect_entity_spans({{0, 0}, {0, 3}}, {0, 1}, bad);
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(kind_name(e.kind()), "TypeError");
    }
  }
}

TEST(LabelMap, MapsTheThreeModelTypesAndPassesOthersThrough) {
  EXPECT_EQ(label_map(U"PER"), U"KISI");
  EXPECT_EQ(label_map(U"ORG"), U"KURUM");
  EXPECT_EQ(label_map(U"LOC"), U"LOKASYON");
  EXPECT_EQ(label_map(U"MISC"), U"MISC");
  EXPECT_EQ(label_map(U"per"), U"per");
  EXPECT_EQ(label_map(U""), U"");
}

}  // namespace
}  // namespace korvelin::detect
