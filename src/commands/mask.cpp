#include "commands/mask.h"

#include <chrono>
#include <ctime>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "commands/failure.h"
#include "commands/mask_internal.h"
#include "core/error.h"
#include "detect/chunking.h"
#include "detect/model_bundle.h"
#include "masking/grouping.h"
#include "masking/mask_application.h"
#include "workspace/companion_paths.h"
#include "workspace/metadata.h"
#include "workspace/pdf_text.h"

namespace korvelin::commands {
namespace fs = std::filesystem;

namespace {

constexpr const char* kProgressTitle = "AI İçin Hazırlanıyor";
constexpr const char* kProgressMessage =
    "Yapay Zeka modeli yükleniyor ve metin analiz ediliyor...\n"
    "Bu işlem dosya boyutuna göre uzun sürebilir.";
constexpr const char* kLogFileName = "korvelin_error.log";
constexpr const char* kLogNotWritten = "(log dosyası yazılamadı)";

// Runs one step; a failure leaves it wrapped with the step's name, so the
// error log can show where in the run it happened.
template <typename F>
auto step(const char* name, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    std::throw_with_nested(Error(kStageKind, name));
  }
}

std::string utf8_of(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::string utc_timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
#ifdef _WIN32
  gmtime_s(&tm, &now);
#else
  gmtime_r(&now, &tm);
#endif
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// The mask command's run after the progress window has opened: steps 4-13.
void mask_steps(const std::string& filepath, const workspace::CompanionPaths& paths, ui::Ui& ui,
                ui::ProgressWindow& window, const fs::path& resource_dir) {
  const fs::path given = path_from_utf8(filepath);
  const auto keep_alive = [&window] { window.keep_alive(); };

  // Large intermediate values are dropped as soon as no later step needs
  // them, so the peak memory stays near the text and the model.
  auto bundle = std::make_unique<detect::ModelBundle>(
      step("load_model_bundle", [&] { return detect::load_model_bundle(resource_dir); }));
  keep_alive();
  std::u32string raw_text =
      step("extract_pdf_text", [&] { return workspace::extract_pdf_text(given); });
  keep_alive();
  DraftEntities drafts = step("get_draft_entities_onnx", [&] {
    return detect::get_draft_entities_onnx(raw_text, bundle->session, bundle->tokenizer,
                                           bundle->id2label, keep_alive);
  });
  bundle.reset();
  keep_alive();
  masking::GroupedEntities grouped = step("deterministic_grouping_to_json", [&] {
    return masking::deterministic_grouping_to_json(drafts);
  });
  keep_alive();
  const std::string doc_id =
      step("derive_document_id", [&] { return workspace::derive_document_id(paths.original_pdf); });
  const workspace::Document document = step(
      "format_and_assign_ids", [&] { return workspace::format_and_assign_ids(grouped, doc_id); });
  DraftEntities().swap(drafts);
  grouped = masking::GroupedEntities();
  keep_alive();

  // Both outputs are written in full under temporary names first and put in
  // place together at the end (commit_pair), so a failed run leaves the
  // previous pair as it was.
  workspace::StagedFile metadata = step("write_metadata", [&] {
    workspace::StagedFile staged(path_from_utf8(paths.json_path), workspace::kPrivateFileMode);
    staged.write(workspace::serialize_metadata(document));
    return staged;
  });
  keep_alive();
  // The masked text takes the place of the extracted one, which no later
  // step reads: the two are never held in full at once.
  step("apply_masking_from_json", [&] { masking::apply_masking_in_place(raw_text, document); });
  const std::u32string masked_text = std::move(raw_text);
  keep_alive();
  workspace::StagedFile masked_pdf = step("create_text_pdf", [&] {
    const std::string bytes =
        workspace::render_text_pdf(masked_text, workspace::default_truetype_font());
    workspace::StagedFile staged(path_from_utf8(paths.masked_pdf));
    staged.write(bytes);
    return staged;
  });
  step("commit_outputs", [&] { commit_pair(metadata, masked_pdf); });

  ui.info("Başarılı", "Maskeleme işlemi tamamlandı!\n\nMaskeli PDF: " +
                          workspace::file_name_of(paths.masked_pdf) +
                          "\nMetadata JSON: " + workspace::file_name_of(paths.json_path));
}

// Shows the failure of steps 4-13: log first, then the error box.
void report_failure(const std::exception_ptr& failure, const std::string& filepath, ui::Ui& ui) {
  const std::vector<FailureLevel> chain = failure_chain(failure);
  const FailureLevel& origin = chain.back();
  const fs::path log_path = error_log_path(filepath);
  std::string shown_log_path = utf8_of(log_path);
  try {
    workspace::write_file_atomically(log_path, failure_report(filepath, chain, utc_timestamp()));
  } catch (...) {
    shown_log_path = kLogNotWritten;
  }
  ui.error("Hata", "İşlem sırasında hata oluştu:\n" + origin.kind + ": " + origin.message +
                       "\n\nAyrıntılı hata kaydı:\n" + shown_log_path);
}

}  // namespace

fs::path path_from_utf8(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

bool is_masked_pdf_path(const std::string& filepath) {
  const workspace::CompanionPaths paths = workspace::get_base_name_and_paths(filepath);
  // The base is the original PDF path less ".pdf". The input is a masked PDF
  // exactly when deriving the base took a "_masked" ending off it.
  const std::string base = paths.original_pdf.substr(0, paths.original_pdf.size() - 4);
  std::string without_pdf = filepath;
  if (without_pdf.size() >= 4) {
    std::string tail = without_pdf.substr(without_pdf.size() - 4);
    for (char& c : tail)
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    if (tail == ".pdf")
      without_pdf.resize(without_pdf.size() - 4);
  }
  return base != without_pdf;
}

fs::path error_log_path(const std::string& filepath) {
  fs::path folder = path_from_utf8(filepath).parent_path();
  if (folder.empty())
    folder = fs::current_path();
  folder = fs::absolute(folder).lexically_normal();
  // "dir/" and "dir/." normalise with a trailing separator.
  if (!folder.has_filename() && folder.has_relative_path())
    folder = folder.parent_path();
  return folder / kLogFileName;
}

std::string failure_report(const std::string& filepath, const std::vector<FailureLevel>& chain,
                           const std::string& timestamp) {
  const FailureLevel& origin = chain.back();
  std::string report;
  report += "Korvelin hata kaydı: maskeleme başarısız oldu\n";
  report += "Zaman: " + timestamp + "\n";
  report += "Dosya: " + filepath + "\n";
  report += "\n";
  report += "Hata türü: " + origin.kind + "\n";
  report += "Hata iletisi: " + origin.message + "\n";
  report += "\n";
  report += "Hatanın geçtiği çağrılar (komuttan hatanın oluştuğu yere):\n";
  report += "  run_masking\n";
  std::string indent = "  ";
  for (const FailureLevel& level : chain) {
    indent += "  ";
    if (level.kind == kStageKind)
      report += indent + "-> " + level.message + "\n";
    else
      report += indent + "-> " + level.kind + ": " + level.message + "\n";
  }
  return report;
}

void commit_pair(workspace::StagedFile& metadata, workspace::StagedFile& masked_pdf) {
  // The old outputs are moved aside first, the old masked PDF before the old
  // metadata document; then the new metadata document is put in place before
  // the new masked PDF. Whatever moment a crash hits, the folder never holds
  // a metadata document beside a masked PDF of another run: at worst it holds
  // a metadata document without a masked PDF (which the unmask command reads
  // as a PDF without codes), and the old files under their ".old" names.
  // A failure that is caught puts everything back as it was.
  struct Aside {
    fs::path target;
    fs::path aside;
  };
  std::vector<Aside> asides;
  std::vector<const fs::path*> committed;
  try {
    for (workspace::StagedFile* f : {&masked_pdf, &metadata}) {
      // Only a file is an earlier output; anything else at the name (a
      // folder) stays and makes the rename below fail.
      std::error_code ec;
      const fs::file_status status = fs::symlink_status(f->target(), ec);
      if (!fs::exists(status) || fs::is_directory(status))
        continue;
      fs::path aside = f->temp_path();
      aside += ".old";
      fs::rename(f->target(), aside);
      asides.push_back({f->target(), std::move(aside)});
    }
    for (workspace::StagedFile* f : {&metadata, &masked_pdf}) {
      f->commit();
      committed.push_back(&f->target());
    }
  } catch (...) {
    std::error_code ec;
    for (const fs::path* target : committed)
      fs::remove(*target, ec);
    for (auto it = asides.rbegin(); it != asides.rend(); ++it)
      fs::rename(it->aside, it->target, ec);
    throw;
  }
  for (const Aside& a : asides) {
    std::error_code ec;
    fs::remove(a.aside, ec);
  }
}

void run_masking(const std::string& filepath, ui::Ui& ui, const fs::path& resource_dir) {
  // Steps 1-3 run outside the guard: their failures reach the caller.
  const workspace::CompanionPaths paths = workspace::get_base_name_and_paths(filepath);
  std::error_code ec;
  if (!fs::exists(path_from_utf8(filepath), ec)) {
    ui.error("Hata", "'" + filepath + "' bulunamadı!");
    return;
  }
  // Masking a masked PDF would write over its metadata document, the only key
  // to the identities it hides; the user is sent to the original instead.
  if (is_masked_pdf_path(filepath)) {
    ui.error("Hata", "'" + workspace::file_name_of(filepath) +
                         "' zaten maskelenmiş bir dosya.\n\nMaskelemek için orijinal dosyayı "
                         "seçin:\n" +
                         workspace::file_name_of(paths.original_pdf));
    return;
  }
  std::unique_ptr<ui::ProgressWindow> window =
      ui.show_progress_window(kProgressTitle, kProgressMessage);
  try {
    mask_steps(filepath, paths, ui, *window, resource_dir);
  } catch (...) {
    report_failure(std::current_exception(), filepath, ui);
  }
  // Closed after the result box has been dismissed; on an escaping failure
  // the unique_ptr closes it too.
  window.reset();
}

}  // namespace korvelin::commands
