#pragma once
// The system's text rules in one place: full default case mappings
// (locale-independent: U+0130 lower-cases to "i" + U+0307, "I" to "i"),
// the whitespace set, stripping and splitting, and word characters.
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::text {

std::u32string to_lower(std::u32string_view text);  // full default mapping (ICU root)
std::u32string to_upper(std::u32string_view text);  // full default mapping (ICU root)

// U+0009..U+000D, U+001C..U+001F, U+0020, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_space(char32_t c);

// A letter (general category L*), a character with a numeric value
// (Nd, Nl, No: ², ½, Roman numerals), or '_'. Combining marks are not.
bool is_word_char(char32_t c);

std::u32string strip(std::u32string_view text);
// Cuts at runs of whitespace; yields no empty words.
std::vector<std::u32string> split_words(std::u32string_view text);

}  // namespace korvelin::text
