#pragma once
// What grouping hands to numbering: one group per entity, with the written
// forms (aliases) that stand for it in the text.
#include <string>
#include <vector>

#include "core/category.h"

namespace korvelin {

struct AliasGroup {
  Category category;
  std::u32string canonical_value;
  std::vector<std::u32string> aliases;  // each distinct string once
  friend bool operator==(const AliasGroup&, const AliasGroup&) = default;
};

// The groups of one document. Their lists follow from their categories;
// within a list the groups keep this order, which numbering follows.
using GroupedEntities = std::vector<AliasGroup>;

}  // namespace korvelin
