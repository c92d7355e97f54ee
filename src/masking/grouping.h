#pragma once
// Entity grouping: turns the distinct draft detections of one document into
// grouped entity lists (persons, organisation/location/address clusters,
// dates, e-mail addresses, phone numbers), each group with a canonical value
// and the written forms (aliases) that stand for it in the text.
//
// The grouped lists are kept as an ordered JSON value because that is the
// shape the metadata document is built from:
//   {"entities": [...], "date_entities": [...], "indirect_identifiers": [...]}
// with group records {"category", "canonical_value", "aliases"[, "role"]}.
// Every string in it is UTF-8.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/draft_entity.h"

namespace korvelin::masking {

using GroupedEntities = nlohmann::ordered_json;

// Whether the honorific titles (Bey, Hanım, Hoca, Prof., Dr., Sayın) are cut
// out. Only person names lose them: in e-mail addresses, street addresses and
// organisation names the same letters are part of the value that the unmask
// command puts back verbatim (ali.bey@x.com, Hoca Ahmet Yesevi Vakfı).
enum class TitleRule { remove, keep };

// Removes apostrophe case suffixes ("Ahmet Yılmaz'ın" -> "Ahmet Yılmaz") and,
// with TitleRule::remove, the titles; strips the result. When stripping would
// leave nothing, the unstripped remainder (empty or whitespace) is returned.
std::u32string clean_entity_text(std::u32string_view text, TitleRule titles = TitleRule::remove);

// Groups the drafts. The drafts are taken in the order given (the order of
// first appearance in the document), which makes the grouping and with it
// the numbering of the mask codes reproducible for the same PDF. Each alias
// list holds every string once, in a fixed order: the group's detected texts
// in the order they joined it, then (persons only) their root forms without
// the apostrophe suffix, then (persons and organisation groups) the
// canonical value. Dates, e-mail addresses and phone numbers list only their
// detected texts: the canonical value is their cleaned form.
GroupedEntities deterministic_grouping_to_json(const DraftEntities& drafts);

}  // namespace korvelin::masking
