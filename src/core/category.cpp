/*
 * Finds a category by comparing UTF-32 text with the table's narrow codes over their whole length,
 * so "KIS" matches nothing.
 */
#include "core/category.h"

#include <algorithm>

namespace korvelin {

std::optional<Category> category_with_code(std::u32string_view code) {
  for (const CategoryRow& row : kCategoryTable) {
    if (std::equal(code.begin(), code.end(), row.code.begin(), row.code.end(),
                   [](char32_t a, char b) { return a == static_cast<unsigned char>(b); })) {
      return row.category;
    }
  }
  return std::nullopt;
}

}  // namespace korvelin
