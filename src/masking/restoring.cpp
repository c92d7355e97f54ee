#include "masking/restoring.h"

#include <utility>

namespace korvelin::masking {

std::u32string restore_text(std::u32string_view input, const std::vector<RestoreItem>& items) {
  std::u32string text(input);
  for (const auto& item : items) {
    if (item.mask.empty()) {
      continue;
    }
    std::u32string out;
    std::size_t last = 0;
    for (std::size_t pos = text.find(item.mask); pos != std::u32string::npos;
         pos = text.find(item.mask, last)) {
      out.append(text, last, pos - last);
      out += item.value;
      last = pos + item.mask.size();
    }
    if (last == 0) {
      continue;
    }
    out.append(text, last);
    text = std::move(out);
  }
  return text;
}

}  // namespace korvelin::masking
