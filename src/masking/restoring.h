#pragma once
// Restoring identities: the inverse of mask application, as far as it goes.
// Every place where an alias stood comes back as the entity's canonical
// value; a suffix that masking swallowed does not come back.
#include <string>
#include <string_view>
#include <vector>

#include "core/metadata_document.h"

namespace korvelin::masking {

// The restored text, and the mask codes of the given text that no item
// restores, each once, in order of first appearance.
struct RestoredText {
  std::u32string text;
  std::vector<std::u32string> unrestored;
};

// One pass over the text: each span in the form of a mask code is replaced
// by the value of the first item with that code, and what a value brings in
// is never looked at again (a value that holds a code-shaped text stays as
// it is). Everything else is copied unchanged. Linear in the text's length.
RestoredText restore_text(std::u32string_view text, const std::vector<RestoreItem>& items);

}  // namespace korvelin::masking
