#pragma once
// Entity grouping: turns the distinct draft detections of one document into
// grouped entity lists (persons, organisation/location/address clusters,
// dates, e-mail addresses, phone numbers), each group with a canonical value
// and the written forms (aliases) that stand for it in the text.
#include <string>
#include <string_view>

#include "core/alias_group.h"
#include "core/draft_entity.h"

namespace korvelin::masking {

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
// The groups come persons first, then organisation groups, then the groups
// of each category outside `entities` in the order of the category table.
//
// KIMLIK_NO, IBAN and VERGI_NO drafts are grouped by their normalised value
// (digits and letters, upper-cased), with the first cleaned form as the
// canonical value. With PhoneKeys::digits, phone numbers are grouped the same
// way by their number (phone_key): 0532 123 45 67, +90 (532) 123-45-67 and
// 05321234567 are one entity; with PhoneKeys::written, as the fixed patterns
// alone give them, each cleaned text is its own group.
enum class PhoneKeys { written, digits };
GroupedEntities group_entities(const DraftEntities& drafts,
                               PhoneKeys phone_keys = PhoneKeys::written);

// The number a phone text stands for: the ten digits of a Turkish number
// without the 0, 90, +90 or 0090 before them; "+" and every digit for a
// number abroad; otherwise its digits.
std::u32string phone_key(std::u32string_view phone);

}  // namespace korvelin::masking
