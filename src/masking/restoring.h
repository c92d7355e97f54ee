#pragma once
// Restoring identities: the inverse of mask application, as far as it goes.
// Every place where an alias stood comes back as the entity's canonical
// value; a suffix that masking swallowed does not come back.
#include <string>
#include <string_view>
#include <vector>

#include "core/metadata_document.h"

namespace korvelin::masking {

// Replaces every occurrence of each item's mask code by its value, item by
// item, on the running text (literal, case-sensitive, left to right): a value
// that holds the code of a later item has that code replaced in turn.
std::u32string restore_text(std::u32string_view text, const std::vector<RestoreItem>& items);

}  // namespace korvelin::masking
