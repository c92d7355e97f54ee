/*
 * Builds the restored text from stretches of input between known codes, with lookup tables that
 * only view the caller's strings.
 */
#include "masking/restoring.h"

#include <unordered_map>
#include <unordered_set>

#include "core/mask_code.h"

namespace korvelin::masking {

RestoredText restore_text(std::u32string_view input, const std::vector<RestoreItem>& items) {
  // The first item of a code wins, as when items were replaced in order.
  std::unordered_map<std::u32string_view, std::u32string_view> value_of;
  value_of.reserve(items.size());
  for (const auto& item : items) {
    value_of.try_emplace(item.mask, item.value);
  }
  RestoredText out;
  out.text.reserve(input.size());
  std::unordered_set<std::u32string_view> unrestored;
  std::size_t copied = 0;
  for (const auto& [begin, end] : find_mask_codes(input)) {
    const std::u32string_view code = input.substr(begin, end - begin);
    const auto found = value_of.find(code);
    if (found == value_of.end()) {
      if (unrestored.insert(code).second) {
        out.unrestored.emplace_back(code);
      }
      // Leaving `copied` behind keeps the unknown code: with one at 3 to 8 and a known one at 10,
      // the next append takes 0 to 10.
      continue;
    }
    // Needs spans in ascending order without overlap, or the unsigned length would wrap.
    out.text.append(input, copied, begin - copied);
    out.text.append(found->second);
    copied = end;
  }
  out.text.append(input, copied);
  return out;
}

}  // namespace korvelin::masking
