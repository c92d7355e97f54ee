#pragma once
// The categories of grouped entities, as one table: each category's code (the
// text inside its mask codes and the document's "category" member), the list
// of the metadata document that holds its records, and the prefix of its
// records' entity_id.
//
// A new category is a new enumerator and a new row. The rows stand in the
// order of their lists, and within a list in the order in which grouping
// hands over their groups and the document lists their records (e-mail
// addresses before phone numbers). A category outside `entities` is grouped
// by its cleaned value, from the drafts that carry its own code.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace korvelin {

// The three lists of the metadata document, in the order in which they are
// written, numbered and applied.
enum class RecordList { entities, date_entities, indirect_identifiers };

inline constexpr std::array<RecordList, 3> kRecordLists = {
    RecordList::entities, RecordList::date_entities, RecordList::indirect_identifiers};

// The list's member name in the metadata document.
constexpr std::string_view list_name(RecordList list) {
  switch (list) {
    case RecordList::entities:
      return "entities";
    case RecordList::date_entities:
      return "date_entities";
    case RecordList::indirect_identifiers:
      return "indirect_identifiers";
  }
  return {};
}

enum class Category {
  kisi,
  kurum_veya_adres,
  bilinmeyen,
  tarih,
  eposta,
  telefon,
  kimlik_no,
  iban,
  vergi_no
};

struct CategoryRow {
  Category category;
  std::string_view code;
  RecordList list;
  std::string_view id_prefix;  // entity_id is this, "_" and the padded number
};

inline constexpr std::array<CategoryRow, 9> kCategoryTable = {{
    {Category::kisi, "KISI", RecordList::entities, "PERSON"},
    {Category::kurum_veya_adres, "KURUM_VEYA_ADRES", RecordList::entities, "KURUM_VEYA_ADRES"},
    // Grouping never makes it: the category that numbering gave a group
    // record without one, kept so that such a record is written as before.
    {Category::bilinmeyen, "BILINMEYEN", RecordList::entities, "BILINMEYEN"},
    {Category::tarih, "TARIH", RecordList::date_entities, "DATE"},
    {Category::eposta, "EPOSTA", RecordList::indirect_identifiers, "INDIRECT"},
    {Category::telefon, "TELEFON", RecordList::indirect_identifiers, "INDIRECT"},
    // T.C. kimlik numbers, IBANs and tax numbers: found by the identifier
    // detectors only.
    {Category::kimlik_no, "KIMLIK_NO", RecordList::indirect_identifiers, "INDIRECT"},
    {Category::iban, "IBAN", RecordList::indirect_identifiers, "INDIRECT"},
    {Category::vergi_no, "VERGI_NO", RecordList::indirect_identifiers, "INDIRECT"},
}};

namespace category_detail {
// Row i describes enumerator i, and the lists never go back.
constexpr bool table_is_ordered() {
  for (std::size_t i = 0; i < kCategoryTable.size(); ++i) {
    if (kCategoryTable[i].category != static_cast<Category>(i)) {
      return false;
    }
    if (i > 0 && kCategoryTable[i].list < kCategoryTable[i - 1].list) {
      return false;
    }
  }
  return true;
}
}  // namespace category_detail
static_assert(category_detail::table_is_ordered());

constexpr const CategoryRow& row_of(Category category) {
  return kCategoryTable[static_cast<std::size_t>(category)];
}
constexpr std::string_view code_of(Category category) {
  return row_of(category).code;
}
constexpr RecordList list_of(Category category) {
  return row_of(category).list;
}

// The category whose code is exactly `code` (case-sensitive).
std::optional<Category> category_with_code(std::u32string_view code);

}  // namespace korvelin
