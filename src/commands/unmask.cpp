#include <exception>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "commands/explain.h"
#include "commands/mask.h"
#include "commands/mask_internal.h"
#include "core/failure.h"
#include "masking/restoring.h"
#include "pdf/text_in.h"
#include "pdf/text_out.h"
#include "platform/files.h"
#include "platform/utf8_path.h"
#include "text/utf8.h"
#include "workspace/companion_paths.h"
#include "workspace/metadata.h"

namespace korvelin::commands {
namespace fs = std::filesystem;

namespace {

bool exists_quietly(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// `f`, with a library's failure put under the sentence for `work` on `file`.
template <typename F>
auto explained(FailedWork work, const std::string& file, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    rethrow_explained(std::current_exception(), work, file);
  }
}

void unmask_steps(const fs::path& pdf, const workspace::CompanionPaths& paths, ui::Ui& ui,
                  ui::ProgressWindow& window) {
  // The metadata document is read before the PDF is opened.
  const workspace::RestorePlan plan = explained(FailedWork::read_metadata, paths.json_path, [&] {
    return workspace::read_restore_items(platform::path_from_utf8(paths.json_path));
  });
  window.keep_alive();
  const std::u32string text = explained(FailedWork::read_pdf, platform::utf8_of(pdf),
                                        [&] { return pdf::extract_pdf_text(pdf); });
  window.keep_alive();
  const masking::RestoredText restored = masking::restore_text(text, plan.items);
  window.keep_alive();
  explained(FailedWork::write_outputs, paths.unmasked_pdf, [&] {
    // Every identity is back in this file: it is the user's own, as the
    // metadata document is.
    platform::StagedFile unmasked(platform::path_from_utf8(paths.unmasked_pdf),
                                  platform::kPrivateFileMode);
    unmasked.write(pdf::render_text_pdf(restored.text, pdf::default_truetype_font()));
    platform::crash_point("unmask:staged");
    unmasked.commit();
  });
  const std::string created = workspace::file_name_of(paths.unmasked_pdf);
  if (restored.unrestored.empty() && plan.skipped.empty()) {
    ui.info("Başarılı", "Kimlikler başarıyla geri yüklendi!\n\nOluşturulan dosya:\n" + created);
    return;
  }
  // Codes left in the text, or records that could not be read, mean a
  // document that is not what the user had: never a plain success.
  std::string box_text =
      "Kimlikler geri yüklendi, ancak bazıları geri yüklenemedi.\n\nOluşturulan dosya:\n" + created;
  if (!restored.unrestored.empty()) {
    std::vector<std::string> codes;
    for (const std::u32string& code : restored.unrestored)
      codes.push_back(text::encode_utf8(code));
    box_text += "\n\nGeri yüklenemeyen kodlar: " + listed(codes);
  }
  if (!plan.skipped.empty()) {
    box_text +=
        "\n\nMaskesi veya değeri geçersiz olduğu için atlanan kayıtlar: " + listed(plan.skipped);
  }
  ui.warning("Uyarı", box_text);
}

}  // namespace

void run_unmasking(const std::string& filepath, ui::Ui& ui) {
  // Steps 1-4 run outside the guard.
  const workspace::CompanionPaths paths = workspace::get_base_name_and_paths(filepath);
  // Under the base's lock from the start: a mask run on the same base
  // cannot change the pair between the choice of the PDF and its reading,
  // and a pair that a killed run left moved aside is back before the
  // metadata document is looked for.
  const std::optional<platform::FileLock> lock = begin_job(paths, ui);
  if (!lock)
    return;
  const fs::path masked = platform::path_from_utf8(paths.masked_pdf);
  const fs::path pdf = exists_quietly(masked) ? masked : platform::path_from_utf8(filepath);
  if (!exists_quietly(platform::path_from_utf8(paths.json_path))) {
    ui.warning("Hata", "Geri yükleme işlemi için JSON dosyası bulunamadı!\n(" +
                           workspace::file_name_of(paths.json_path) + ")");
    return;
  }
  // A FIFO or a device would block the reader for ever: refused at once.
  for (const fs::path& input : {platform::path_from_utf8(paths.json_path), pdf}) {
    if (exists_quietly(input) && !platform::is_regular_file(input)) {
      ui.error("Hata", not_a_file_text(platform::utf8_of(input)));
      return;
    }
  }
  std::unique_ptr<ui::ProgressWindow> window = ui.show_progress_window(
      "Geri Yükleniyor", "Metin orijinal haline çevriliyor, lütfen bekleyin...");
  try {
    unmask_steps(pdf, paths, ui, *window);
  } catch (...) {
    const std::string message = summarize(failure_chain(std::current_exception())).message;
    std::cout << message << std::endl;
    if (!std::cout)
      std::cout.clear();  // a process without standard output goes on
    ui.error("Hata", "Geri yükleme sırasında hata oluştu:\n" + message);
  }
  window.reset();
}

}  // namespace korvelin::commands
