#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/registry.h"
#include "platform/ui.h"

namespace korvelin::shell {

// `program` is the first command-line element as the process received it.
// Without windows (show_gui false) the outcome is one ASCII line on standard output.
void install_context_menu(bool show_gui, ui::Ui& ui, const std::string& program);
void uninstall_context_menu(bool show_gui, ui::Ui& ui, const std::string& program);

// The setup chooser dialog: offers installation and removal with windows.
void ask_install_uninstall(ui::Ui& ui, const std::string& program);

// ---- The same operations on a given store ---------------------------------

// Where installation writes. The three-argument forms above use the system's
// registry and, outside Windows, the file-manager entries under the user's
// data folder.
struct Target {
  platform::Registry& registry;
  // The folder the Linux file managers read their menu entries from
  // ($XDG_DATA_HOME); none where Explorer reads the registry alone.
  std::optional<std::filesystem::path> desktop_data_home;
};

void install_context_menu(bool show_gui, ui::Ui& ui, const std::string& program,
                          const Target& target);
void uninstall_context_menu(bool show_gui, ui::Ui& ui, const std::string& program,
                            const Target& target);
void ask_install_uninstall(ui::Ui& ui, const std::string& program, const Target& target);

// The submenu's key under HKEY_CURRENT_USER.
inline constexpr const char* kMenuKey =
    "Software\\Classes\\SystemFileAssociations\\.pdf\\shell\\Korvelin";

// The program path that the entries start: `program` made absolute against
// the current directory. A bare name that is no file there (the program was
// found on PATH) is looked up on PATH, so the entries start what ran.
std::filesystem::path registered_program_path(const std::string& program);

}  // namespace korvelin::shell
