#pragma once
// A PDF whose page tree claims more pages than it holds: MuPDF opens it and
// counts the claimed pages, the real pages give their text, and loading the
// first missing page fails ("cannot find page N in page tree"), as a damaged
// file fails part way through.
#include <stdexcept>
#include <string>
#include <string_view>

#include "pdf/text_out.h"

namespace korvelin::test_support {

inline std::string pdf_with_missing_pages(std::u32string_view text) {
  std::string bytes = pdf::render_text_pdf(text, std::nullopt);
  // The count's digits all become 9s: the length stays, and so do the
  // offsets of the cross-reference table.
  const std::string key = "/Count ";
  const std::size_t at = bytes.find(key);
  if (at == std::string::npos)
    throw std::logic_error("the PDF has no page count");
  std::size_t i = at + key.size();
  bool changed = false;
  for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
    changed = changed || bytes[i] != '9';
    bytes[i] = '9';
  }
  if (!changed)
    throw std::logic_error("the page count is 9s already");
  return bytes;
}

}  // namespace korvelin::test_support
