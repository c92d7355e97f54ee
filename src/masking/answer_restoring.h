#pragma once
// Restoring identities in an AI tool's answer. The answer was written from
// the masked text, and the tool did to the mask codes what such tools do:
// dropped the brackets, wrote the number with another width, put a hyphen or
// a blank for the underscore, wrote it in lower case or "corrected" it to
// KİŞİ, escaped or emphasised it for Markdown, broke a line inside it, and
// wrote the Turkish suffixes for the code rather than for the name. Every
// such form of a code of the document comes back as the entity's canonical
// value, with a suffix after an apostrophe made to fit that value. Nothing
// else in the answer changes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/metadata_document.h"

namespace korvelin::masking {

struct RestoredSpan {
  std::size_t begin = 0;  // the inserted value in the restored text, [begin, end)
  std::size_t end = 0;
  std::u32string mask;  // the code it stands for, as the document writes it
};

struct AnswerRestoration {
  std::u32string text;
  std::size_t restored_codes = 0;     // code occurrences replaced
  std::size_t restored_entities = 0;  // distinct codes among them
  // Codes that look like mask codes but have no value in the document, each
  // once, in the order of first appearance, written as a mask code is
  // written ("[KISI_009]"). They stay in the text as they were.
  std::vector<std::u32string> unknown_codes;
  std::vector<RestoredSpan> spans;  // in text order
};

// One pass over `answer`. An item whose mask is not of the mask-code form, or
// whose value is blank, restores nothing; of two items with the same code
// the first wins. Values are inserted as they are and not looked at again.
AnswerRestoration restore_answer(std::u32string_view answer, const std::vector<RestoreItem>& items);

}  // namespace korvelin::masking
