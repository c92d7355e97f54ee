#pragma once
// Mask application: replaces, in the extracted text, every occurrence of the
// aliases recorded in the metadata document by the record's mask code,
// swallowing a Turkish case suffix written after an apostrophe.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/metadata_document.h"

namespace korvelin::masking {

// One pair of the replacement list: a stripped, non-empty alias and the mask
// code that replaces it.
struct Replacement {
  std::u32string alias;
  std::u32string mask;
};

// The pairs of `document`: its records in list order, each record's aliases
// in order, stripped; blank aliases are left out and nothing is merged.
std::vector<Replacement> replacement_list(const MetadataDocument& document);

// The masked text. The pairs of replacement_list(document) are applied
// longest alias first (equal lengths in list order), one after the other,
// each on the text the previous ones left.
std::u32string apply_masking(std::u32string_view text, const MetadataDocument& document);

// The same result, put into `text`, whose storage is released as soon as the
// blocks of the work hold a copy of it: the pipeline keeps only one full copy
// of the text besides the masked one.
void apply_masking_in_place(std::u32string& text, const MetadataDocument& document);

// How much text one block of the work holds; a pair is applied only to the
// blocks where its alias occurs.
inline constexpr std::size_t kDefaultMaskingBlockSize = 2048;

// The work itself, on pairs in list order (they are sorted here), with the
// text cut into blocks of `block_size` code points; the result does not
// depend on the block size (tests use tiny blocks to prove that).
std::u32string apply_replacements(std::u32string_view text, std::vector<Replacement> pairs,
                                  std::size_t block_size = kDefaultMaskingBlockSize);
void apply_replacements_in_place(std::u32string& text, std::vector<Replacement> pairs);

// The same result, computed by running every pair's pattern over the whole
// text regardless of whether its alias occurs. Kept as the reference that the
// fast path is checked and measured against.
std::u32string apply_replacements_unfiltered(std::u32string_view text,
                                             std::vector<Replacement> pairs);

}  // namespace korvelin::masking
