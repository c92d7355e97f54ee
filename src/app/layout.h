#pragma once
// Where the program's shipped data files (the icon and the model folder) lie.
//
// Packaged layout: an installation puts the program at <prefix>/bin/korvelin
// and its data directory at <prefix>/share/korvelin. The program is in the
// packaged layout exactly when the directory ../share/korvelin, taken from
// the directory of its own file, exists; that directory is then the resource
// directory, and it is also searched for run-time libraries.
// Development layout: no such directory; the resource directory is the
// directory of the program file (the build puts the data files beside it).
#include <filesystem>
#include <optional>

namespace korvelin::app {

struct Layout {
  bool packaged = false;
  std::filesystem::path resource_dir;
};

// `program_file` is the program's absolute path.
Layout detect_layout(const std::filesystem::path& program_file);

// The icon to apply to every window, if any: app_icon.ico in the resource
// directory; in the packaged layout also in its parent when the resource
// directory has none. Never fails: nullopt when nothing is found.
std::optional<std::filesystem::path> find_icon(const Layout& layout);

}  // namespace korvelin::app
