#include "shell/context_menu.h"

#include <iostream>

namespace korvelin::shell {

void install_context_menu(bool show_gui, ui::Ui& ui, const std::string&) {
  if (!show_gui) std::cout << "Kurulum henuz hazir degil." << std::endl;
  ui.error("Hata", "Kurulum henüz hazır değil.");
}

void uninstall_context_menu(bool show_gui, ui::Ui& ui, const std::string&) {
  if (!show_gui) std::cout << "Kaldirma henuz hazir degil." << std::endl;
  ui.error("Hata", "Kaldırma henüz hazır değil.");
}

void ask_install_uninstall(ui::Ui& ui, const std::string&) {
  ui.error("Hata", "Kurulum penceresi henüz hazır değil.");
}

}  // namespace korvelin::shell
