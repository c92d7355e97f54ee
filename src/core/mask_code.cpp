/*
 * Writes mask codes and finds them again in text. Writer and scanner share kMaskNumberMinDigits,
 * so a change to it moves both together. The scan goes by form alone, and is_mask_code() rests on
 * it: the text must give one span that covers it whole.
 */
#include "core/mask_code.h"

namespace korvelin {
namespace {

bool is_capital(char32_t c) {
  return c >= U'A' && c <= U'Z';
}
bool is_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

}  // namespace

std::string padded_number(std::size_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < kMaskNumberMinDigits) {
    digits.insert(0, kMaskNumberMinDigits - digits.size(), '0');
  }
  return digits;
}

std::u32string mask_code_text(MaskCode code) {
  const std::string_view prefix = code_of(code.category);
  const std::string number = padded_number(code.number);
  std::u32string out;
  out.reserve(prefix.size() + number.size() + 3);
  out.push_back(U'[');
  out.append(prefix.begin(), prefix.end());
  out.push_back(U'_');
  out.append(number.begin(), number.end());
  out.push_back(U']');
  return out;
}

std::vector<std::pair<std::size_t, std::size_t>> find_mask_codes(std::u32string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != U'[') {
      continue;
    }
    std::size_t j = i + 1;
    if (j >= text.size() || !is_capital(text[j])) {
      continue;
    }
    while (j < text.size() && (is_capital(text[j]) || is_digit(text[j]) || text[j] == U'_')) {
      ++j;
    }
    // A rejected "[" is passed by one character only, so "[A[KISI_001]" still yields the inner
    // code as the span (2, 12).
    if (j >= text.size() || text[j] != U']') {
      continue;
    }
    // The inside ends in "_" and the number's digits. The capital at i + 1
    // stops the walk back and keeps the prefix before that "_" non-empty.
    std::size_t k = j;
    // In "[KISI_001]" `j` is 9, at the "]", and `k` stops at 6, just after the "_", which leaves
    // three digits. "[KISI_01]" leaves two and is refused.
    while (is_digit(text[k - 1])) {
      --k;
    }
    if (j - k < kMaskNumberMinDigits || text[k - 1] != U'_') {
      continue;
    }
    spans.emplace_back(i, j + 1);
    i = j;
  }
  return spans;
}

bool is_mask_code(std::u32string_view text) {
  const auto spans = find_mask_codes(text);
  return spans.size() == 1 && spans[0].first == 0 && spans[0].second == text.size();
}

}  // namespace korvelin
