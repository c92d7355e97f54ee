#pragma once
// A symbolic link to a file or folder of the build, or a copy where links
// cannot be made (Wine, and Windows without developer mode).
#include <filesystem>
#include <system_error>

namespace korvelin::test_support {

inline void link_or_copy(const std::filesystem::path& target, const std::filesystem::path& link) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(target)) {
    fs::create_directory_symlink(target, link, ec);
    if (ec)
      fs::copy(target, link, fs::copy_options::recursive);
  } else {
    fs::create_symlink(target, link, ec);
    if (ec)
      fs::copy_file(target, link);
  }
}

}  // namespace korvelin::test_support
