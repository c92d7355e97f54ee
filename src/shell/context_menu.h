#pragma once
#include <string>

#include "platform/ui.h"

namespace korvelin::shell {

// `program` is the first command-line element as the process received it.
// Without windows (show_gui false) the outcome is one ASCII line on standard output.
void install_context_menu(bool show_gui, ui::Ui& ui, const std::string& program);
void uninstall_context_menu(bool show_gui, ui::Ui& ui, const std::string& program);

// The setup chooser dialog: offers installation and removal with windows.
void ask_install_uninstall(ui::Ui& ui, const std::string& program);

}  // namespace korvelin::shell
