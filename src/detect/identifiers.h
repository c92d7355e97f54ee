#pragma once
// The identifier detectors: what the fixed patterns leave visible. T.C. kimlik numbers,
// IBANs, tax numbers after their label, phone numbers in every common writing, dates with
// month names or in ISO form, and the capitalised words that name a street or
// neighbourhood before an address cue. Runs after the fixed patterns, over the same whole
// text, and only adds: no candidate overlaps one of their matches unless it holds that
// match whole, and every number that carries a checksum is checked.
#include <string>
#include <string_view>
#include <vector>

#include "detect/patterns.h"

namespace korvelin::detect {

// Category codes of the kinds that only this stage finds.
inline constexpr std::u32string_view kKimlikNo = U"KIMLIK_NO";
inline constexpr std::u32string_view kIban = U"IBAN";
inline constexpr std::u32string_view kVergiNo = U"VERGI_NO";

// The records, kind by kind (KIMLIK_NO, IBAN, VERGI_NO, TELEFON, TARIH, ADRES), each kind's
// distinct texts in order of first appearance, stripped. `spans` are the fixed patterns'
// matches in `text` (find_pattern_spans). Linear in the length of the text.
std::vector<PatternMatch> find_identifiers(std::u32string_view text, const PatternSpans& spans);

// Whether the stage runs, from the value of KORVELIN_EXTRA_IDENTIFIERS (null when unset):
// on unless the value is "0".
bool extra_identifiers_enabled(const char* env_value);

// The checksums, for the tests.
bool is_valid_kimlik_no(std::u32string_view digits);  // 11 ASCII digits
bool is_valid_vergi_no(std::u32string_view digits);   // 10 ASCII digits
bool is_valid_iban(std::u32string_view compact);      // letters and digits, no blanks

}  // namespace korvelin::detect
