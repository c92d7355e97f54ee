/*
 * Shows how many entities, dates and indirect details a document's metadata records. The metadata
 * path is derived from the chosen file; when nothing is found there, the user gets a warning and
 * the run ends. Otherwise the counts are read while a progress window is open and shown in a box,
 * or the failure's message goes to standard output and an error box.
 */
#include "commands/report.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "commands/explain.h"
#include "core/failure.h"
#include "platform/utf8_path.h"
#include "workspace/companion_paths.h"
#include "workspace/metadata.h"

namespace korvelin::commands {

namespace {

constexpr const char* kReportTitle = "Gizlilik Raporu";
constexpr const char* kRule = "-----------------------------------------";  // 41 hyphens

std::string missing_metadata_text(const std::string& json_path) {
  return "Metadata JSON bulunamadı!\n(" + workspace::file_name_of(json_path) +
         ")\n\nLütfen önce 'AI için hazırla' seçeneğini çalıştırın.";
}

// The error code overload gives false on a file system error instead of throwing, so a folder that
// cannot be searched is reported as missing metadata.
bool exists_quietly(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(platform::path_from_utf8(path), ec);
}

}  // namespace

std::string report_summary(const std::string& file_name, const RecordCounts& counts) {
  std::string text = "Gizlilik Raporu Özeti\n";
  text += kRule;
  text += "\n\U0001F4C4 Dosya: " + file_name + "\n";
  text += kRule;
  text += "\nKişi / Kurum / Adres : " + std::to_string(counts.entities) + "\n";
  text += "Tarih                : " + std::to_string(counts.dates) + "\n";
  text += "Dolaylı Bilgiler     : " + std::to_string(counts.indirect) + "\n";
  text += kRule;
  text += "\nToplam Maskelenecek Öğe: " + std::to_string(counts.total());
  return text;
}

void run_report(const std::string& filepath, ui::Ui& ui) {
  const std::string json_path = workspace::get_base_name_and_paths(filepath).json_path;
  if (!exists_quietly(json_path)) {
    ui.warning(kReportTitle, missing_metadata_text(json_path));
    return;
  }

  const auto progress = ui.show_progress_window(
      "Rapor Hazırlanıyor", "Gizlilik raporu oluşturuluyor, lütfen bekleyin...");
  // Kept outside the try, so the error box opens after the handler has ended.
  std::string failure;
  try {
    RecordCounts counts;
    // The inner handler adds the sentence about the metadata document; the outer one reduces
    // whatever leaves it, or a failure of the result box, to one message.
    try {
      counts = workspace::read_record_counts(platform::path_from_utf8(json_path));
    } catch (...) {
      rethrow_explained(std::current_exception(), FailedWork::read_metadata, json_path);
    }
    ui.info(kReportTitle, report_summary(workspace::file_name_of(filepath), counts));
    return;  // the progress window closes after the box was dismissed
  } catch (...) {
    failure = summarize(failure_chain(std::current_exception())).message;
  }
  std::cout << failure << std::endl;
  ui.error("Hata", "Rapor oluşturulurken hata oluştu:\n" + failure);
}

}  // namespace korvelin::commands
