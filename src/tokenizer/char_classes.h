#pragma once
// The character classes of the reference library, which come from older
// Unicode tables than ICU's and differ from them in places (char_tables.h is
// generated from the reference itself).
namespace korvelin::tokenizer::detail {

// Rust's char::is_whitespace (the White_Space property).
bool is_whitespace(char32_t c);
// What the BERT normalizer's clean_text removes: controls, formats and
// private use, in the reference's (older) Unicode tables; unassigned code
// points stay.
bool is_other(char32_t c);
// General category P* in the reference's tables.
bool is_punctuation(char32_t c);
bool is_ascii_punctuation(char32_t c);
// What StripAccents removes (the reference counts spacing and enclosing
// marks in) and what the BERT normalizer's strip_accents removes.
bool is_mark_nonspacing(char32_t c);
bool is_bert_mark_nonspacing(char32_t c);
// Rust's char::is_numeric: Nd, Nl, No.
bool is_numeric(char32_t c);
// The regex class \w of the Rust regex crate (Unicode mode).
bool is_regex_word(char32_t c);
// Whether the reference knows a canonical (has_nfd) or compatibility
// (has_nfkd) decomposition of c; it knows none for characters added to
// Unicode after its tables.
bool has_nfd(char32_t c);
bool has_nfkd(char32_t c);

// Rust's char::to_lowercase: the full, context-free lower-case mapping.
// Writes up to 3 code points into out and returns how many. Inline for the
// ASCII letters, which lower-casing meets at every character of most text.
int lowercase_non_ascii(char32_t c, char32_t out[3]);
inline int lowercase_char(char32_t c, char32_t out[3]) {
  if (c < 0x80) {
    out[0] = (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return 1;
  }
  return lowercase_non_ascii(c, out);
}

}  // namespace korvelin::tokenizer::detail
