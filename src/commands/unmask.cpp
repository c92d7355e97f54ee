#include <exception>
#include <iostream>
#include <system_error>

#include "commands/failure.h"
#include "commands/mask.h"
#include "masking/restoring.h"
#include "pdf/text_in.h"
#include "pdf/text_out.h"
#include "platform/utf8_path.h"
#include "workspace/companion_paths.h"
#include "workspace/metadata.h"

namespace korvelin::commands {
namespace fs = std::filesystem;

namespace {

bool exists_quietly(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

void unmask_steps(const fs::path& pdf, const workspace::CompanionPaths& paths, ui::Ui& ui,
                  ui::ProgressWindow& window) {
  // The metadata document is read before the PDF is opened.
  const std::vector<RestoreItem> items =
      workspace::read_restore_items(platform::path_from_utf8(paths.json_path));
  window.keep_alive();
  const std::u32string text = pdf::extract_pdf_text(pdf);
  window.keep_alive();
  const std::u32string restored = masking::restore_text(text, items);
  window.keep_alive();
  pdf::create_text_pdf(platform::path_from_utf8(paths.unmasked_pdf), restored);
  ui.info("Başarılı", "Kimlikler başarıyla geri yüklendi!\n\nOluşturulan dosya:\n" +
                          workspace::file_name_of(paths.unmasked_pdf));
}

}  // namespace

void run_unmasking(const std::string& filepath, ui::Ui& ui) {
  // Steps 1-4 run outside the guard.
  const workspace::CompanionPaths paths = workspace::get_base_name_and_paths(filepath);
  const fs::path masked = platform::path_from_utf8(paths.masked_pdf);
  const fs::path pdf = exists_quietly(masked) ? masked : platform::path_from_utf8(filepath);
  if (!exists_quietly(platform::path_from_utf8(paths.json_path))) {
    ui.warning("Hata", "Geri yükleme işlemi için JSON dosyası bulunamadı!\n(" +
                           workspace::file_name_of(paths.json_path) + ")");
    return;
  }
  std::unique_ptr<ui::ProgressWindow> window = ui.show_progress_window(
      "Geri Yükleniyor", "Metin orijinal haline çevriliyor, lütfen bekleyin...");
  try {
    unmask_steps(pdf, paths, ui, *window);
  } catch (...) {
    const std::string message = failure_chain(std::current_exception()).back().message;
    std::cout << message << std::endl;
    if (!std::cout)
      std::cout.clear();  // a process without standard output goes on
    ui.error("Hata", "Geri yükleme sırasında hata oluştu:\n" + message);
  }
  window.reset();
}

}  // namespace korvelin::commands
