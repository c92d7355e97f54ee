/*
 * Finds the resource directory from the program's location, then the icon from that directory.
 * Lookups use error codes, so a file system error reads as "not there" instead of throwing.
 */
#include "app/layout.h"

#include <system_error>

namespace korvelin::app {

namespace {

constexpr const char* kIconName = "app_icon.ico";

bool exists_quietly(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

Layout detect_layout(const std::filesystem::path& program_file) {
  const auto program_dir = program_file.parent_path();
  // Resolves ".." on the text alone: /opt/k/bin gives /opt/k/share/korvelin, whose parent
  // find_icon can then take directly.
  const auto data_dir = (program_dir / ".." / "share" / "korvelin").lexically_normal();
  std::error_code ec;
  if (std::filesystem::is_directory(data_dir, ec))
    return {true, data_dir};
  return {false, program_dir};
}

std::optional<std::filesystem::path> find_icon(const Layout& layout) {
  auto candidate = layout.resource_dir / kIconName;
  if (layout.packaged && !exists_quietly(candidate)) {
    candidate = layout.resource_dir.parent_path() / kIconName;
  }
  if (exists_quietly(candidate))
    return candidate;
  return std::nullopt;
}

}  // namespace korvelin::app
