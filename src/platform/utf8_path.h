#pragma once
// File-system paths ⇄ UTF-8 text: the command line, messages, logs and the
// libraries that take a path as a C string all speak UTF-8. path::string()
// would use the ANSI code page on Windows and throw for names outside it.
#include <filesystem>
#include <string>
#include <string_view>

namespace korvelin::platform {

inline std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

inline std::filesystem::path path_from_utf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace korvelin::platform
