#pragma once
// The metadata document of one masked PDF: every grouped entity numbered,
// with its mask code. Numbering makes it, the writer lays it out byte for
// byte, mask application replaces its aliases; the readers of a stored
// document take from it only what they need (RestoreItem, RecordCounts).
#include <cstddef>
#include <string>
#include <vector>

#include "core/category.h"
#include "core/mask_code.h"

namespace korvelin {

struct NumberedRecord {
  Category category;
  std::size_t number;
  std::u32string canonical_value;
  std::vector<std::u32string> aliases;
  MaskCode code() const { return {category, number}; }
  friend bool operator==(const NumberedRecord&, const NumberedRecord&) = default;
};

struct MetadataDocument {
  std::string document_id;  // ASCII capitals, digits and "_"
  // Each record belongs to the list of its category; within a list the
  // records keep this order.
  std::vector<NumberedRecord> records;
  friend bool operator==(const MetadataDocument&, const MetadataDocument&) = default;
};

// Calls f(record) for the records of `entities`, then of `date_entities`,
// then of `indirect_identifiers`, each list in the order of `records`: the
// order in which the document is written, numbered and applied.
template <typename Record, typename F>
void for_each_in_list_order(const std::vector<Record>& records, F&& f) {
  for (RecordList list : kRecordLists) {
    for (const Record& record : records) {
      if (list_of(record.category) == list) {
        f(record);
      }
    }
  }
}

// What restoring takes of a stored record: its mask code as written there
// (a hand-edited document may hold any text) and the value to put back.
struct RestoreItem {
  std::u32string mask;
  std::u32string value;
  friend bool operator==(const RestoreItem&, const RestoreItem&) = default;
};

// What the privacy report takes of a stored document: the length of each list.
struct RecordCounts {
  std::size_t entities = 0;
  std::size_t dates = 0;
  std::size_t indirect = 0;
  std::size_t total() const { return entities + dates + indirect; }
};

}  // namespace korvelin
