#include "commands/mask.h"

namespace korvelin::commands {

void run_masking(const std::string&, ui::Ui& ui, const std::filesystem::path&) {
  ui.error("Hata", "Maskeleme komutu henüz hazır değil.");
}

void run_unmasking(const std::string&, ui::Ui& ui) {
  ui.error("Hata", "Geri yükleme komutu henüz hazır değil.");
}

}  // namespace korvelin::commands
