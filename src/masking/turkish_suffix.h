#pragma once
// Turkish case and possessive suffixes written after an apostrophe, made to
// fit a new word. An AI tool writes "[KISI_001]'e" for the code as it reads
// it ("kişi bir"); once the code becomes "Ayşe Kaya" the suffix must follow
// "Kaya": "Kaya'ya". Only suffixes the rules know are rewritten: plural,
// possessives, genitive, dative, accusative, locative, ablative,
// instrumental, "ki" after the locative or genitive, and the copula "-dir".
#include <optional>
#include <string>
#include <string_view>

namespace korvelin::masking {

// How a word ends, as it is spoken: what vowel harmony and the buffer and
// voicing rules of the suffixes look at.
struct SpokenEnding {
  char32_t last_vowel = U'e';  // lower case: one of a e ı i o ö u ü
  bool ends_in_vowel = false;
  bool voiceless_end = false;  // ç f h k p s ş t: d becomes t
  // The word already carries a third-person possessive (Ankara
  // Üniversitesi, Sağlık Bakanlığı), so case suffixes take the buffer n.
  bool possessive_end = false;
  friend bool operator==(const SpokenEnding&, const SpokenEnding&) = default;
};

// The ending of `value`'s last word: numbers as they are read (2024 ends in
// "dört"), acronyms that cannot be read as a word by their last letter's name
// (THY ends in "ye"), a few loan words and names with front suffixes after a
// back vowel (Kemal'e, saate). None when the last word has no letter or digit.
std::optional<SpokenEnding> spoken_ending(std::u32string_view value);

// `suffix` (the letters after the apostrophe, in any harmony form, lower case
// or all capitals) rewritten for `ending`, in the same letter case. None when
// the suffix is not one the rules know: it is then kept as written.
std::optional<std::u32string> reharmonise_suffix(std::u32string_view suffix,
                                                 const SpokenEnding& ending);

}  // namespace korvelin::masking
