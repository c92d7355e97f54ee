#pragma once
// Tables of texts and the words one detector stage records for them in one
// category, shared by the tests of the pattern and identifier detectors.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "detect/patterns.h"
#include "text/utf8.h"

namespace korvelin::detect::record_tables {

using Words = std::vector<std::u32string>;

// The words of `records` in `category`, in their order.
inline Words words_in(const std::vector<PatternMatch>& records, std::u32string_view category) {
  Words out;
  for (const PatternMatch& m : records) {
    if (m.entity_group == category)
      out.push_back(m.word);
  }
  return out;
}

struct Row {
  std::u32string text;
  Words expected;
};

// Each row's text through `stage` (text -> records) gives the row's words.
template <typename Stage>
void check_table(const Stage& stage, std::u32string_view category, const std::vector<Row>& rows) {
  for (const Row& r : rows)
    EXPECT_EQ(words_in(stage(r.text), category), r.expected) << text::encode_utf8(r.text);
}

}  // namespace korvelin::detect::record_tables
