#pragma once
// One detection handed from detection to grouping: the stripped detected text
// and its category code ("KISI", "KURUM", "LOKASYON", "ADRES", "TARIH",
// "EPOSTA", "TELEFON", or a model type passed through unmapped).
// Kept as a typed pair, not as "text (CODE)", so that a detected text holding
// parentheses survives the hand-over intact.
#include <string>
#include <vector>

namespace korvelin {

struct DraftEntity {
  std::u32string text;
  std::u32string category;
  friend bool operator==(const DraftEntity&, const DraftEntity&) = default;
};

// Distinct drafts in a fixed order: model drafts in order of first detection,
// then pattern drafts in detector order and order of first appearance.
using DraftEntities = std::vector<DraftEntity>;

}  // namespace korvelin
