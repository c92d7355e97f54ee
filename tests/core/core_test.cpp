/*
 * Pins the rules that the category table, the mask codes and the record lists share.
 * mask_code_text writes a code from a category and a number, and find_mask_codes has to recognise
 * each code so written, so a new table row is checked in both directions without a new test.
 * is_mask_code is held to the same grammar by comparing it with the spans found.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/category.h"
#include "core/mask_code.h"
#include "core/metadata_document.h"

namespace korvelin {
namespace {

TEST(CategoryTable, CodesFindTheirRowsAndHaveTheFormOfAMaskCodePrefix) {
  for (const CategoryRow& row : kCategoryTable) {
    // Copies the code character by character into UTF-32, which is right only while the codes are
    // ASCII.
    const std::u32string code(row.code.begin(), row.code.end());
    EXPECT_EQ(category_with_code(code), row.category) << row.code;
    // The renderer keeps every code of the table whole.
    const std::u32string text = U"x" + mask_code_text({row.category, 7}) + U"y";
    // Spans are half-open. For KISI the text is x[KISI_007]y, 12 characters, and the span is {1,
    // 11}.
    EXPECT_EQ(find_mask_codes(text),
              (std::vector<std::pair<std::size_t, std::size_t>>{{1, text.size() - 1}}))
        << row.code;
  }
  // The lookup is exact: other letter case, a shortened code or a trailing space finds no
  // category.
  EXPECT_EQ(category_with_code(U"kisi"), std::nullopt);
  EXPECT_EQ(category_with_code(U"KIS"), std::nullopt);
  EXPECT_EQ(category_with_code(U"KISI "), std::nullopt);
  EXPECT_EQ(category_with_code(U""), std::nullopt);
}

TEST(MaskCode, NumberIsPaddedToThreeDigits) {
  // Three digits are a minimum width, not a limit, so 1000 keeps its four digits.
  EXPECT_EQ(padded_number(1), "001");
  EXPECT_EQ(padded_number(42), "042");
  EXPECT_EQ(padded_number(999), "999");
  EXPECT_EQ(padded_number(1000), "1000");
  EXPECT_EQ(mask_code_text({Category::kisi, 1}), U"[KISI_001]");
  EXPECT_EQ(mask_code_text({Category::kurum_veya_adres, 1000}), U"[KURUM_VEYA_ADRES_1000]");
}

TEST(MaskCode, FindsExactlyTheSpansOfTheGrammar) {
  using Spans = std::vector<std::pair<std::size_t, std::size_t>>;
  // In the second case the first code covers 1 to 11 and the next starts at 11, so adjacent codes
  // share a boundary but no character. In the third, the outer bracket fails and the search still
  // finds the code that starts at 1.
  const std::vector<std::pair<std::u32string, Spans>> cases = {
      {U"[KISI_001]", {{0, 10}}},
      {U"a[KISI_001][TARIH_0420]b", {{1, 11}, {11, 23}}},
      {U"[[KISI_001]]", {{1, 11}}},
      {U"[A1_B_123]", {{0, 10}}},  // digits and "_" inside the prefix
      {U"[KISI_01]", {}},          // fewer than three digits
      {U"[KISI001]", {}},          // no "_" before the number
      {U"[_001]", {}},             // no prefix
      {U"[1A_001]", {}},           // the prefix begins with a digit
      {U"[kisi_001]", {}},         // small letters
      {U"[KİSİ_001]", {}},         // a capital outside ASCII
      {U"[KISI_001", {}},          // not closed
      {U"[KISI_001 ]", {}},
      {U"[KISI_", {}},
      {U"[", {}},
      {U"", {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(find_mask_codes(cases[i].first), cases[i].second) << "case " << i;
    // A whole code, and nothing around it.
    const Spans whole = {{0, cases[i].first.size()}};
    EXPECT_EQ(is_mask_code(cases[i].first), cases[i].second == whole) << "case " << i;
  }
  EXPECT_FALSE(is_mask_code(U"x[KISI_001]"));
  EXPECT_FALSE(is_mask_code(U" "));
}

TEST(ListOrder, RecordsAreVisitedListByListKeepingTheirOrder) {
  const std::vector<NumberedRecord> records = {
      {Category::telefon, 1, U"t", {}}, {Category::kisi, 1, U"k1", {}},
      {Category::tarih, 1, U"d", {}},   {Category::eposta, 1, U"e", {}},
      {Category::kisi, 2, U"k2", {}},   {Category::kurum_veya_adres, 1, U"o", {}},
  };
  std::u32string order;
  for_each_in_list_order(records, [&](const NumberedRecord& r) { order += r.canonical_value; });
  // Each record adds its own label, so the string shows the visiting order: both kisi records
  // first, k1 before k2 as in the input, then o, d, t and e, whatever their input positions.
  EXPECT_EQ(order, U"k1k2odte");
}

}  // namespace
}  // namespace korvelin
