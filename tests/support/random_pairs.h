#pragma once
// Replacement pairs with random aliases and codes, for the tests that check
// the fast masking paths against running every pair over the whole text.
#include <string>
#include <utility>
#include <vector>

#include "masking/mask_application.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace korvelin::test_support {

using masking::Replacement;

// `records` codes from make_code(), each with `aliases` aliases from
// make_alias(), drawn in that order. The aliases are stripped and the blank
// ones left out, as replacement_list leaves them.
template <typename MakeCode, typename MakeAlias>
std::vector<Replacement> random_pairs(int records, int aliases, MakeCode&& make_code,
                                      MakeAlias&& make_alias) {
  std::vector<Replacement> pairs;
  for (int r = 0; r < records; ++r) {
    const std::u32string code = make_code();
    for (int a = 0; a < aliases; ++a) {
      std::u32string alias = text::strip(make_alias());
      if (!alias.empty()) {
        pairs.push_back({std::move(alias), code});
      }
    }
  }
  return pairs;
}

// "(alias -> code)..." for a failure message.
inline std::string describe(const std::vector<Replacement>& pairs) {
  std::string out;
  for (const auto& p : pairs) {
    out += "(" + text::encode_utf8(p.alias) + " -> " + text::encode_utf8(p.mask) + ")";
  }
  return out;
}

}  // namespace korvelin::test_support
