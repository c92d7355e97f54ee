#include "workspace/companion_paths.h"

#include <string_view>

#include "core/error.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace korvelin::workspace {

namespace {

constexpr std::u32string_view kPdfEnding = U".pdf";
constexpr std::u32string_view kMaskedEnding = U"_masked";

// Removes `ending` once when the lower-cased text ends with it; the removal
// takes the last code points of the unchanged text.
void remove_ending(std::u32string& base, std::u32string_view ending) {
  if (text::to_lower(base).ends_with(ending) && base.size() >= ending.size()) {
    base.resize(base.size() - ending.size());
  }
}

std::u32string base_of(std::u32string text) {
  remove_ending(text, kPdfEnding);
  remove_ending(text, kMaskedEnding);
  return text;
}

// A path from the command line can be any bytes. The endings can only match
// in the last few code points, so the part after the last invalid byte is
// enough to decide; the bytes before it are kept as they are.
std::string base_of_invalid_utf8(const std::string& filepath) {
  for (std::size_t start = 0; start <= filepath.size(); ++start) {
    const auto byte = static_cast<unsigned char>(start < filepath.size() ? filepath[start] : 0);
    if (start < filepath.size() && byte >= 0x80 && byte < 0xC0)
      continue;  // not a lead byte
    try {
      const std::u32string tail = text::decode_utf8(std::string_view(filepath).substr(start));
      return filepath.substr(0, start) + text::encode_utf8(base_of(tail));
    } catch (const Error&) {
      // the tail still holds an invalid sequence: start later
    }
  }
  return filepath;
}

std::string base_name(const std::string& filepath) {
  try {
    return text::encode_utf8(base_of(text::decode_utf8(filepath)));
  } catch (const Error&) {
    return base_of_invalid_utf8(filepath);
  }
}

}  // namespace

CompanionPaths get_base_name_and_paths(const std::string& filepath) {
  const std::string base = base_name(filepath);
  return {base + ".pdf", base + "_masked.pdf", base + "_unmasked.pdf", base + "_metadata.json"};
}

std::string file_name_of(const std::string& path) {
#ifdef _WIN32
  const auto cut = path.find_last_of("/\\");
  if (cut != std::string::npos)
    return path.substr(cut + 1);
  const auto is_ascii_letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  if (path.size() >= 2 && path[1] == ':' && is_ascii_letter(path[0]))
    return path.substr(2);
  return path;
#else
  // Here a backslash or a colon is a letter of a name like any other: only
  // the slash separates.
  const auto cut = path.rfind('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
#endif
}

}  // namespace korvelin::workspace
