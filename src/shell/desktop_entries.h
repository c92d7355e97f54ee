#pragma once
// The submenu for the Linux file managers: a KDE service menu (Dolphin),
// Nautilus scripts and Nemo actions, all below the user's data folder. Each
// entry starts the program with the action word and the clicked file as two
// separate arguments; no file name ever passes through a shell as code.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::shell {

struct DesktopEntry {
  std::filesystem::path relative_path;  // below the data folder
  std::string content;
  bool executable = false;  // KDE and Nautilus run only executable entries
};

// The entries that start `program` (an absolute path), in writing order.
std::vector<DesktopEntry> desktop_entries(const std::filesystem::path& program);

// Writes every entry below `data_home`, each through a temporary file and a
// rename. Throws korvelin::Error on the first failure; entries written
// before it stay.
void install_desktop_entries(const std::filesystem::path& data_home,
                             const std::filesystem::path& program);

// Removes the entries that install_desktop_entries writes (and the Nautilus
// folder when it is left empty). Entries that are not there are no failure.
void remove_desktop_entries(const std::filesystem::path& data_home);

// One argument of a desktop-entry Exec line, quoted so the launcher passes it
// on unchanged: in double quotes with " ` $ \ escaped and % doubled, then
// escaped for the key file (backslash, line breaks, tab).
std::string desktop_exec_argument(std::string_view text);

// `text` as one word for /bin/sh: in single quotes, each ' written '\''.
std::string shell_single_quote(std::string_view text);

}  // namespace korvelin::shell
