#pragma once
// Builds one tokenizer component from its JSON text and shows what it did:
// the normalised text with the original span of each character, or the
// pieces with their original spans. Expectations in these tests come from
// the reference library (tokenizers@0.23.2) on the same input.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/utf8.h"
#include "tokenizer/normalized_string.h"

namespace korvelin::tokenizer::test {

using Spans = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

inline nlohmann::json parse(std::string_view text) {
  return nlohmann::json::parse(text);
}

inline Spans spans_of(const detail::NString& s) {
  Spans out;
  for (const detail::Align& a : s.align)
    out.emplace_back(a.start, a.end);
  return out;
}

// A piece: its text and the span of original code points it covers.
struct Cut {
  std::u32string text;
  std::uint32_t start;
  std::uint32_t end;
  bool operator==(const Cut&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Cut& c) {
    return os << '"' << test_support::utf8(c.text) << "\" [" << c.start << ", " << c.end << ")";
  }
};

inline std::vector<Cut> cuts_of(const std::vector<detail::Piece>& pieces) {
  std::vector<Cut> out;
  for (const detail::Piece& p : pieces) {
    const bool empty = p.s.align.empty();
    out.push_back(
        {p.s.text, empty ? 0 : p.s.align.front().start, empty ? 0 : p.s.align.back().end});
  }
  return out;
}

}  // namespace korvelin::tokenizer::test
