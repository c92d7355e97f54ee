#pragma once
// Turns a pattern written in the system's dialect (Python re syntax) into a
// case-sensitive PCRE2 pattern that, compiled with PCRE2_UTF alone, matches
// exactly what the system's rules say: every class is spelled out, \b becomes
// look-arounds over the word class, and ignore_case becomes explicit sets of
// case-equivalent letters. Kept apart from regex.cpp so tests can look at the
// translation itself.
#include <string>
#include <string_view>
#include <vector>

#include "text/regex.h"

namespace korvelin::text {

// Throws korvelin::Error{"RegexError", ...} for a pattern outside the dialect.
std::u32string translate_pattern(std::u32string_view pattern, RegexFlags flags);

// The letters that match `c` under ignore_case (c itself included), sorted.
std::vector<char32_t> case_equivalents(char32_t c);

}  // namespace korvelin::text
