#pragma once
// Random texts over a small alphabet, for the tests that check a fast path
// against a plain one on many generated cases.
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace korvelin::test_support {

// A text of min_len to max_len letters drawn from `alphabet`.
inline std::u32string random_text(std::mt19937& rng, std::u32string_view alphabet,
                                  std::size_t min_len, std::size_t max_len) {
  std::uniform_int_distribution<std::size_t> len(min_len, max_len);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::u32string s;
  for (std::size_t n = len(rng); n > 0; --n)
    s.push_back(alphabet[pick(rng)]);
  return s;
}

}  // namespace korvelin::test_support
