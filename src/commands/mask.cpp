#include "commands/mask.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include "commands/explain.h"
#include "commands/mask_internal.h"
#include "commands/mask_stages.h"
#include "commands/scan_reading.h"
#include "core/error.h"
#include "core/failure.h"
#include "core/mask_code.h"
#include "detect/chunking.h"
#include "detect/identifiers.h"
#include "detect/model_bundle.h"
#include "detect/onnx_runtime.h"
#include "masking/grouping.h"
#include "masking/mask_application.h"
#include "pdf/page_stream.h"
#include "pdf/text_in.h"
#include "pdf/text_out.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/utf8_path.h"
#include "text/readability.h"
#include "text/unicode.h"
#include "text/utf8.h"
#include "workspace/companion_paths.h"
#include "workspace/metadata.h"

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
    std::throw_with_nested(Error(ErrorKind::stage, name));
  }
}

// With KORVELIN_TIMINGS=1 in the environment, the mask command writes the
// wall and CPU time of each stage to standard error when it has run them
// all, for measuring where a large document's time goes (extract_pdf_text
// holds the classification that overlaps it). Off by default: standard
// error carries the console's boxes.
class StageTimings {
 public:
  using Clock = std::chrono::steady_clock;

  StageTimings() : start_(Clock::now()), cpu_start_(std::clock()) {
    const char* flag = std::getenv("KORVELIN_TIMINGS");
    enabled_ = flag != nullptr && std::string_view(flag) == "1";
  }

  // step(), timed.
  template <typename F>
  auto step(const char* name, F&& f) -> decltype(f()) {
    const Clock::time_point wall = Clock::now();
    const std::clock_t cpu = std::clock();
    struct Record {
      StageTimings& timings;
      const char* name;
      Clock::time_point wall;
      std::clock_t cpu;
      ~Record() { timings.add(name, wall, cpu); }
    } record{*this, name, wall, cpu};
    return korvelin::commands::step(name, std::forward<F>(f));
  }

  void add(const std::string& name, Clock::time_point wall_start, std::clock_t cpu_start) {
    if (!enabled_)
      return;
    lines_.push_back(line(name, seconds_since(wall_start), cpu_seconds_since(cpu_start)));
  }

  void print() const {
    if (!enabled_)
      return;
    std::string out;
    for (const std::string& l : lines_)
      out += l;
    out += line("total", seconds_since(start_), cpu_seconds_since(cpu_start_));
    std::cerr << out << std::flush;
  }

 private:
  static double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
  }
  // The process's CPU time, all threads (the C library's clock() counts
  // wall time on Windows, where the figure is then the same as the wall).
  static double cpu_seconds_since(std::clock_t c) {
    return static_cast<double>(std::clock() - c) / CLOCKS_PER_SEC;
  }
  static std::string line(const std::string& name, double wall, double cpu) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "korvelin timing: %-34s %9.3f s wall %9.3f s cpu\n",
                  name.c_str(), wall, cpu);
    return buf;
  }

  bool enabled_ = false;
  Clock::time_point start_;
  std::clock_t cpu_start_;
  std::vector<std::string> lines_;
};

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

// `f` with a failure that carries a library's text put under the sentence
// for `work` on `file` (see explain.h).
template <typename F>
auto explained(FailedWork work, std::string file, F f) {
  return [work, file = std::move(file), f = std::move(f)]() mutable -> decltype(f()) {
    try {
      return f();
    } catch (...) {
      rethrow_explained(std::current_exception(), work, file);
    }
  };
}

// "2, 5, 7".
std::string page_list(const std::vector<int>& pages) {
  std::string out;
  for (const int page : pages) {
    if (!out.empty())
      out += ", ";
    out += std::to_string(page);
  }
  return out;
}

constexpr const char* kSaveAsText =
    "belgeyi metni seçilebilen bir PDF olarak kaydedip tekrar deneyin.";

// Why the scanned pages `images` gave no text: OCR could not run
// (`scan_failure` says why) or found none.
std::string unread_scans_reason(const std::string& scan_failure) {
  if (!scan_failure.empty())
    return "Bu sayfalar taranmış görüntü; metin tanıma (OCR) yapılamadı: " + scan_failure + ".";
  return "Bu sayfalar taranmış görüntü; metin tanıma (OCR) görüntülerde metin bulamadı.";
}

// The box of a document from which no text came at all. Writing outputs
// for it would give an empty masked PDF under a success box: a scan the
// user believes masked that was never read. `images` are its scanned pages
// that gave no text.
std::string no_text_warning(const std::vector<int>& images, const std::string& scan_failure) {
  std::string text = "PDF'te okunabilir metin yok; hiçbir dosya yazılmadı.\n\n";
  if (images.empty())
    return text +
           "Sayfalarda ne metin ne de taranmış görüntü var (boş sayfalar ya da yalnızca "
           "çizimler). Metni olan bir PDF seçin ya da " +
           kSaveAsText;
  text += "Taranmış görüntü sayfaları: " + page_list(images) + "\n" +
          unread_scans_reason(scan_failure) + "\n\n";
  if (!scan_failure.empty())
    return text +
           "Tesseract OCR'ı Türkçe dil verisiyle kurun (Debian'da tesseract-ocr-tur paketi) ya "
           "da " +
           kSaveAsText;
  return text + "Taramanın okunaklı olduğunu denetleyin ya da " + kSaveAsText;
}

// "Taranmış sayfa okunuyor: 3 / 12": the page being read.
std::string scan_progress_text(const pdf::PageStream::ScanProgress& progress) {
  return "Taranmış sayfa okunuyor: " + std::to_string(std::min(progress.read + 1, progress.total)) +
         " / " + std::to_string(progress.total);
}

// The mask command's run after the progress window has opened: steps 4-13.
//
// Extraction runs on a thread of its own from the start, beside the model's
// load, and each chunk of text is classified as soon as its pages are in.
// Failures still come out as the steps in order would give them: a failed
// load before anything the extraction did, a failed extraction before a
// failure of the classification that overlapped it.
void mask_steps(const std::string& filepath, const workspace::CompanionPaths& paths, ui::Ui& ui,
                ui::ProgressWindow& window, const fs::path& resource_dir,
                const ScanReadingMaker& make_scans) {
  const auto keep_alive = [&window] { window.keep_alive(); };
  StageTimings timings;
  // The identifier detectors run unless KORVELIN_EXTRA_IDENTIFIERS=0 asks
  // for the fixed patterns alone.
  const bool extra = detect::extra_identifiers_enabled(std::getenv("KORVELIN_EXTRA_IDENTIFIERS"));
  const std::string model_folder = platform::utf8_of(resource_dir / detect::kModelFolderName);

  // Large intermediate values are dropped as soon as no later step needs
  // them, so the peak memory stays near the text and the model.
  std::u32string raw_text;
  DraftEntities drafts;
  // The metadata document's temporary file is made first: a folder that
  // takes no file is found before the model is loaded and the text read,
  // not after the whole run.
  platform::StagedFile metadata = timings.step(
      stage::kCheckOutputFolder, explained(FailedWork::write_outputs, paths.json_path, [&] {
        return platform::StagedFile(platform::path_from_utf8(paths.json_path),
                                    platform::kPrivateFileMode);
      }));
  std::vector<int> unreadable_pages;
  std::vector<int> scanned_pages;
  std::vector<int> unread_scans;
  std::string scan_failure;
  std::vector<std::string> code_shaped;
  bool no_text = false;
  {
    // The environment is set before the extraction's threads start: they
    // may read it (the OCR library does as it loads) while the runtime's
    // load would change it.
    detect::prepare_onnx_runtime_environment();
    pdf::ScanReading scans = make_scans(resource_dir, platform::usable_cores());
    pdf::PageStream pages(platform::path_from_utf8(filepath),
                          pdf::extraction_threads_beside_consumer(platform::usable_cores()),
                          text::looks_unreadable, std::move(scans));
    // While scanned pages are read, the window says which.
    std::string shown_progress;
    const auto idle = [&] {
      const pdf::PageStream::ScanProgress progress = pages.scan_progress();
      if (progress.read < progress.total) {
        const std::string message = scan_progress_text(progress);
        if (message != shown_progress) {
          window.set_message(message);
          shown_progress = message;
          return;
        }
      }
      keep_alive();
    };
    detect::ModelBundle bundle =
        timings.step(stage::kLoadModelBundle, explained(FailedWork::load_model, model_folder, [&] {
                       return detect::load_model_bundle(resource_dir);
                     }));
    keep_alive();
    detect::StreamedDrafts streamed(bundle.session, bundle.tokenizer, bundle.id2label, keep_alive);
    pdf::PageStream::Drained extracted = timings.step(
        stage::kExtractPdfText, explained(FailedWork::read_pdf, filepath, [&] {
          return pages.drain([&streamed](std::u32string_view more) { streamed.add_text(more); },
                             idle);
        }));
    // The pages are read: the window says again what the run does.
    if (!shown_progress.empty())
      window.set_message(kProgressMessage);
    raw_text = std::move(extracted.text);
    // Text the document held already in the form of a mask code would be
    // taken for a code by the unmask command.
    code_shaped = code_shaped_texts(raw_text);
    unreadable_pages = std::move(extracted.unreadable_pages);
    scanned_pages = std::move(extracted.scanned_pages);
    unread_scans = std::move(extracted.unread_scans);
    scan_failure = std::move(extracted.scan_failure);
    // Unreadable pages gave only their line feeds, so a text without a
    // letter or digit means no page gave any. When some page was garbage,
    // masking would hand on its names, shifted but readable: an error. When
    // none was, the pages are unread scans or blank: a warning, and no
    // outputs.
    if (textless(raw_text)) {
      if (!unreadable_pages.empty())
        timings.step(stage::kExtractPdfText, [] {
          throw Error(kUnreadablePdfKind,
                      "PDF'in hiçbir sayfasındaki metin okunamıyor: yazı tiplerinin Unicode "
                      "eşlemesi yok ya da bozuk. Belgeyi metni seçilebilen bir PDF olarak "
                      "yeniden kaydedip tekrar deneyin.");
        });
      no_text = true;
    } else {
      keep_alive();
      drafts = timings.step(
          stage::kGetDraftEntities, explained(FailedWork::run_model, model_folder, [&] {
            if (extracted.consumer_failure)
              std::rethrow_exception(extracted.consumer_failure);
            return streamed.finish(
                raw_text, extra ? detect::IdentifierStage::on : detect::IdentifierStage::off);
          }));
    }
    // The model and the extraction thread end here, before the steps that
    // follow.
  }
  // Shown after the model is gone; the staged metadata file goes unwritten.
  if (no_text) {
    ui.warning("Uyarı", no_text_warning(unread_scans, scan_failure));
    return;
  }
  // What the extraction's threads freed goes back to the system before
  // masking needs the most.
  platform::release_free_memory();
  keep_alive();
  GroupedEntities grouped = timings.step(stage::kGrouping, [&] {
    return masking::group_entities(
        drafts, extra ? masking::PhoneKeys::digits : masking::PhoneKeys::written);
  });
  keep_alive();
  const std::string doc_id = timings.step(
      stage::kDeriveDocumentId, [&] { return workspace::derive_document_id(paths.original_pdf); });
  const MetadataDocument document = timings.step(stage::kFormatAndAssignIds, [&] {
    return workspace::format_and_assign_ids(grouped, doc_id);
  });
  DraftEntities().swap(drafts);
  GroupedEntities().swap(grouped);
  keep_alive();

  // Both outputs are written in full under temporary names first and put in
  // place together at the end, so a failed run leaves the previous pair as
  // it was.
  timings.step(stage::kWriteMetadata, explained(FailedWork::write_outputs, paths.json_path, [&] {
                 metadata.write(workspace::serialize_metadata(document));
               }));
  keep_alive();
  // The masked text takes the place of the extracted one, which no later
  // step reads: the two are never held in full at once.
  timings.step(stage::kApplyMasking, [&] { masking::apply_masking_in_place(raw_text, document); });
  const std::u32string masked_text = std::move(raw_text);
  keep_alive();
  platform::StagedFile masked_pdf = timings.step(
      stage::kCreateTextPdf, explained(FailedWork::write_outputs, paths.masked_pdf, [&] {
        const std::string bytes = pdf::render_text_pdf(masked_text, pdf::default_truetype_font());
        platform::StagedFile staged(platform::path_from_utf8(paths.masked_pdf));
        staged.write(bytes);
        return staged;
      }));
  // The metadata document goes in place first: a crash between the two
  // renames leaves it without a masked PDF, never beside an earlier one.
  timings.step(stage::kCommitOutputs, explained(FailedWork::write_outputs, paths.json_path, [&] {
                 platform::commit_pair(metadata, masked_pdf);
               }));
  timings.print();

  std::string done =
      "Maskeleme işlemi tamamlandı!\n\nMaskeli PDF: " + workspace::file_name_of(paths.masked_pdf) +
      "\nMetadata JSON: " + workspace::file_name_of(paths.json_path);
  if (!code_shaped.empty()) {
    done += "\n\nUyarı: Belgede zaten maske koduna benzeyen metin var: " + listed(code_shaped) +
            "\nGeri yükleme bu metinleri de kimliklerle değiştirebilir.";
  }
  // Text read from images may be misread, and a misread name is not masked.
  if (!scanned_pages.empty())
    done += "\n\nMetin tanıma (OCR) ile okunan sayfalar: " + page_list(scanned_pages) +
            "\nTanıma hatalı olabilir; maskeli PDF'i paylaşmadan önce kontrol edin.";
  if (unreadable_pages.empty() && unread_scans.empty()) {
    ui.info("Başarılı", done);
    return;
  }
  // Not a full success: what those pages hold was neither masked nor
  // written, and the user has to look at them.
  if (!unreadable_pages.empty())
    done += "\n\nOkunamayan sayfalar: " + page_list(unreadable_pages) +
            "\nBu sayfaların metni okunamadı (yazı tiplerinin Unicode eşlemesi yok ya da bozuk); "
            "maskeli PDF'e alınmadı. Bu sayfaları kendiniz kontrol edin.";
  if (!unread_scans.empty())
    done += "\n\nOkunamayan taranmış sayfalar: " + page_list(unread_scans) + "\n" +
            unread_scans_reason(scan_failure) +
            " Maskeli PDF'e alınmadı; bu sayfaları kendiniz kontrol edin.";
  ui.warning("Uyarı", done);
}

// Shows the failure of steps 4-13: log first, then the error box.
void report_failure(const std::exception_ptr& failure, const std::string& filepath, ui::Ui& ui) {
  const std::vector<FailureLevel> chain = failure_chain(failure);
  const FailureSummary origin = summarize(chain);
  const fs::path log_path = error_log_path(filepath);
  std::string shown_log_path = platform::utf8_of(log_path);
  try {
    platform::write_file_atomically(log_path, failure_report(filepath, chain, utc_timestamp()));
  } catch (...) {
    shown_log_path = kLogNotWritten;
  }
  ui.error("Hata", "İşlem sırasında hata oluştu:\n" + origin.kind + ": " + origin.message +
                       "\n\nAyrıntılı hata kaydı:\n" + shown_log_path);
}

}  // namespace

std::string not_a_file_text(const std::string& filepath) {
  return "'" + filepath +
         "' bir dosya değil (bir klasör, FIFO ya da aygıt).\n\nLütfen bir PDF dosyası seçin.";
}

std::string listed(const std::vector<std::string>& names) {
  constexpr std::size_t kShown = 10;
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
    if (i > 0)
      out += ", ";
    out += names[i];
  }
  if (names.size() > kShown)
    out += ", … (toplam " + std::to_string(names.size()) + ")";
  return out;
}

std::vector<std::string> code_shaped_texts(std::u32string_view text) {
  std::vector<std::string> found;
  std::unordered_set<std::u32string_view> seen;
  for (const auto& [begin, end] : find_mask_codes(text)) {
    const std::u32string_view code = text.substr(begin, end - begin);
    if (seen.insert(code).second)
      found.push_back(text::encode_utf8(code));
  }
  return found;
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
  fs::path folder = platform::path_from_utf8(filepath).parent_path();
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
  const FailureSummary origin = summarize(chain);
  std::string report;
  report += "Korvelin hata kaydı: maskeleme başarısız oldu\n";
  report += "Zaman: " + timestamp + "\n";
  report += "Dosya: " + filepath + "\n";
  report += "\n";
  report += "Hata türü: " + origin.kind + "\n";
  report += "Hata iletisi: " + origin.message + "\n";
  report += "\n";
  report += "Hatanın geçtiği çağrılar (komuttan hatanın oluştuğu yere):\n";
  report += std::string("  ") + stage::kRunMasking + "\n";
  std::string indent = "  ";
  for (const FailureLevel& level : chain) {
    indent += "  ";
    if (level.is_stage() || level.is_context())
      report += indent + "-> " + level.message + "\n";
    else
      report += indent + "-> " + level.kind + ": " + level.message + "\n";
  }
  return report;
}

std::optional<platform::FileLock> begin_job(const workspace::CompanionPaths& paths, ui::Ui& ui) {
  std::optional<platform::FileLock> lock = platform::FileLock::acquire(
      platform::lock_path_beside(platform::path_from_utf8(paths.original_pdf)), kJobLockPatience);
  if (!lock) {
    ui.error("Hata", "Bu dosya üzerinde başka bir Korvelin işlemi sürüyor:\n" +
                         workspace::file_name_of(paths.original_pdf) +
                         "\n\nO işlem bitince tekrar deneyin.");
    return lock;
  }
  platform::recover_pair(platform::path_from_utf8(paths.json_path),
                         platform::path_from_utf8(paths.masked_pdf));
  std::error_code ec;
  for (const fs::path& temp :
       platform::temporaries_of(platform::path_from_utf8(paths.unmasked_pdf)))
    fs::remove(temp, ec);
  return lock;
}

void run_masking(const std::string& filepath, ui::Ui& ui, const fs::path& resource_dir) {
  run_masking_with(filepath, ui, resource_dir, tesseract_scan_reading);
}

void run_masking_with(const std::string& filepath, ui::Ui& ui, const fs::path& resource_dir,
                      const ScanReadingMaker& scans) {
  // Steps 1-3 run outside the guard: their failures reach the caller.
  const workspace::CompanionPaths paths = workspace::get_base_name_and_paths(filepath);
  std::error_code ec;
  if (!fs::exists(platform::path_from_utf8(filepath), ec)) {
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
  // A FIFO or a device would block the reader for ever, and a folder is no
  // PDF: anything but a regular file is refused before any work.
  if (!platform::is_regular_file(platform::path_from_utf8(filepath))) {
    ui.error("Hata", not_a_file_text(filepath));
    return;
  }
  // Held to the end: a second job on the same base waits, and then says
  // that this one runs, instead of mixing the files of two runs.
  const std::optional<platform::FileLock> lock = begin_job(paths, ui);
  if (!lock)
    return;
  std::unique_ptr<ui::ProgressWindow> window =
      ui.show_progress_window(kProgressTitle, kProgressMessage);
  try {
    mask_steps(filepath, paths, ui, *window, resource_dir, scans);
  } catch (...) {
    report_failure(std::current_exception(), filepath, ui);
  }
  // Closed after the result box has been dismissed; on an escaping failure
  // the unique_ptr closes it too.
  window.reset();
}

}  // namespace korvelin::commands
