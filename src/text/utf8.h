#pragma once
// UTF-8 exists only at the edges (files, command line, UI); all text logic
// works on code points. Decoding is strict: invalid UTF-8 is an error.
#include <string>
#include <string_view>

namespace korvelin::text {

// Throws korvelin::Error{"Utf8Error", ...} naming the byte offset of the first
// invalid sequence (overlong forms, surrogates and values above U+10FFFF are
// invalid).
std::u32string decode_utf8(std::string_view bytes);

// Throws korvelin::Error{"Utf8Error", ...} for a surrogate or a value above U+10FFFF.
std::string encode_utf8(std::u32string_view text);

}  // namespace korvelin::text
