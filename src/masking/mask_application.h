#pragma once
// Mask application: replaces, in the extracted text, every occurrence of the
// aliases recorded in the metadata document by the record's mask code,
// swallowing a Turkish case suffix written after an apostrophe.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace korvelin::masking {

// `document` is the metadata document (the in-memory form that
// workspace::format_and_assign_ids returns; strings UTF-8). Pairs of
// (stripped alias, mask) are applied longest alias first, one after the other,
// each on the text the previous ones left.
//
// Throws korvelin::Error{"MetadataFormatError", ...} when a record is not an
// object, has no string `mask` or no `aliases` array, or holds an alias that is
// not a string, or when one of the three lists is present but is not an array
// (a missing list counts as empty); Error{"Utf8Error", ...} for a string that
// is not UTF-8.
std::u32string apply_masking_from_json(std::u32string_view text,
                                       const nlohmann::ordered_json& document);

// How much text one block of the work holds; a pair is applied only to the
// blocks where its alias occurs.
inline constexpr std::size_t kDefaultMaskingBlockSize = 2048;

// As above, with the text cut into blocks of `block_size` code points; the
// result does not depend on it (tests use tiny blocks to prove that).
std::u32string apply_masking_from_json(std::u32string_view text,
                                       const nlohmann::ordered_json& document,
                                       std::size_t block_size);

// The same result as the first form, put into `text`, whose storage is
// released as soon as the blocks hold a copy of it: the pipeline keeps only
// one full copy of the text besides the masked one. On an exception before
// that point `text` is unchanged; after it, `text` is left empty.
void apply_masking_in_place(std::u32string& text, const nlohmann::ordered_json& document);

// The same result, computed by running every pair's pattern over the text
// regardless of whether its alias occurs. Kept as the reference that the fast
// path is checked and measured against.
std::u32string apply_masking_from_json_unfiltered(std::u32string_view text,
                                                  const nlohmann::ordered_json& document);

}  // namespace korvelin::masking
