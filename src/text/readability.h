#pragma once
// Whether a page's extracted text is text at all. A PDF whose fonts carry no
// usable Unicode mapping extracts as replacement characters, private-use or
// unassigned code points, or as the real letters moved by a constant
// code-point offset: the names in it are still there for anyone who shifts
// them back, yet no detector finds them. Such a page is judged unreadable.
#include <cstddef>
#include <string_view>

namespace korvelin::text {

// The figures the judgement rests on, for tests and the fuzz tool.
struct Readability {
  std::size_t visible = 0;  // code points that are not whitespace
  std::size_t broken = 0;   // U+FFFD, private use, unassigned, controls
  std::size_t letters = 0;  // general category L*
  std::size_t latin = 0;    // letters of the Latin script
  std::size_t vowels = 0;   // Latin letters that are vowels (a e ı i o ö u ü â î û)
};
Readability measure_readability(std::u32string_view text);

// True for a text that is mostly broken code points, whose letters are
// mostly outside the Latin script, or whose Latin letters have a share of
// vowels that no Turkish (or other Latin-script) prose has. Texts with too
// few letters to tell are judged by the broken code points alone; a text
// without visible characters (an empty or scanned page) is never unreadable.
bool looks_unreadable(std::u32string_view text);

}  // namespace korvelin::text
