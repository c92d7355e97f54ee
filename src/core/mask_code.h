#pragma once
// The mask code that stands for an entity in the masked text: "[", the
// category code, "_", the number with at least three digits, "]", as in
// [KISI_001], [KURUM_VEYA_ADRES_042] and [KISI_1000]. Numbering writes it,
// the renderer keeps it on one line, and restoring looks for it.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/category.h"

namespace korvelin {

inline constexpr std::size_t kMaskNumberMinDigits = 3;

struct MaskCode {
  Category category;
  std::size_t number;  // counts from 1 per category over the whole document
  friend bool operator==(const MaskCode&, const MaskCode&) = default;
};

// The number padded on the left with "0" to three digits; a larger one is
// written with all its digits (1 -> "001", 1000 -> "1000").
std::string padded_number(std::size_t number);

// "[KISI_001]".
std::u32string mask_code_text(MaskCode code);

// The spans [begin, end) of `text` that have the form of a mask code: "[", a
// prefix of capitals, digits and underscores that begins with a capital,
// "_", at least kMaskNumberMinDigits digits, "]". The prefix is not looked up
// in the table: a code of another category, or of a hand-edited document,
// has the same form.
std::vector<std::pair<std::size_t, std::size_t>> find_mask_codes(std::u32string_view text);

// Whether the whole of `text` has the form of one mask code.
bool is_mask_code(std::u32string_view text);

}  // namespace korvelin
