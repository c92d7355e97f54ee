#pragma once
// The letters a Turkish case suffix after an apostrophe may consist of
// ("Yılmaz'ın", "Öztürk'ün"): the ASCII letters and ç ğ ı ö ş ü Ç Ğ Ö Ş Ü.
// The capital İ is not among them, as the documents have it, so a suffix
// written in capitals with İ ends before that letter.
#include <string>
#include <string_view>

namespace korvelin::masking {

// The letters beyond ASCII.
inline constexpr std::u32string_view kTurkishSuffixLetters =
    U"\u00e7\u011f\u0131\u00f6\u015f\u00fc\u00c7\u011e\u00d6\u015e\u00dc";

// The letters as the inside of a regular-expression class.
inline std::u32string suffix_letter_class() {
  return std::u32string(U"a-zA-Z") + std::u32string(kTurkishSuffixLetters);
}

inline bool is_suffix_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
         kTurkishSuffixLetters.find(c) != std::u32string_view::npos;
}

}  // namespace korvelin::masking
