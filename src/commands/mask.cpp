#include "commands/mask.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

// The cores this process may run on: the affinity mask where the system
// has one (a process pinned to two cores of a larger machine), otherwise
// the machine's.
unsigned usable_cores() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// Threads that extract pages at once: the cores the classifying main thread
// leaves free, at least one and up to two. Classification is the slower of
// the two stages with every model, and each further thread adds a MuPDF
// context and a copy of the document to the peak memory; on two cores a
// second extraction thread would only compete with the main one.
unsigned extraction_threads() {
  return std::clamp(usable_cores(), 2u, 3u) - 1;
}

// The text of the PDF as the extraction thread appends it page by page, and
// how the extraction ended. The main thread copies out what is new a piece
// at a time, so that besides the text itself only a piece is ever held,
// however far the extraction runs ahead (during the model's load the main
// thread takes nothing).
class ExtractedText {
 public:
  // False once the main thread wants no more pages.
  bool append(const std::u32string& page) {
    {
      std::lock_guard lock(mutex_);
      if (abandoned_)
        return false;
      text_ += page;
    }
    ready_.notify_one();
    return true;
  }
  void end(std::exception_ptr failure) {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
      failure_ = std::move(failure);
    }
    ready_.notify_one();
  }
  void abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
  }

  struct Update {
    std::u32string more;  // the text after the part taken before
    bool ended = false;   // the extraction has ended and `more` is the rest
    std::exception_ptr failure;
  };
  // At most `piece` code points of new text, waiting up to `patience` for
  // some.
  Update take(std::size_t piece, std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, patience, [this] { return ended_ || text_.size() > taken_; });
    Update update;
    update.more.assign(text_, taken_, piece);
    taken_ += update.more.size();
    update.ended = ended_ && taken_ == text_.size();
    if (update.ended)
      update.failure = failure_;
    return update;
  }
  // The whole text, once the extraction thread has been joined.
  std::u32string release() {
    std::lock_guard lock(mutex_);
    return std::move(text_);
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::u32string text_;
  std::size_t taken_ = 0;
  bool ended_ = false;
  bool abandoned_ = false;
  std::exception_ptr failure_;
};

// The thread that extracts the PDF's text page by page. Whichever way the
// steps that overlap it end, it is stopped and joined before they are left.
class ExtractionThread {
 public:
  ExtractionThread(const fs::path& pdf, ExtractedText& text)
      : text_(text), thread_([&pdf, &text] {
          try {
            workspace::extract_pdf_pages(
                pdf, [&text](std::u32string&& page) { return text.append(page); },
                extraction_threads());
            text.end(nullptr);
          } catch (...) {
            text.end(std::current_exception());
          }
        }) {}
  ~ExtractionThread() {
    text_.abandon();
    join();
  }
  ExtractionThread(const ExtractionThread&) = delete;
  ExtractionThread& operator=(const ExtractionThread&) = delete;
  void join() {
    if (thread_.joinable())
      thread_.join();
  }

 private:
  ExtractedText& text_;
  std::thread thread_;
};

// How often the window is kept alive while the main thread waits for pages.
constexpr std::chrono::milliseconds kPagePatience{100};
// The most new text the main thread copies out at once.
constexpr std::size_t kTextPiece = 64 * 1024;

// The mask command's run after the progress window has opened: steps 4-13.
//
// Extraction runs on a thread of its own from the start, beside the model's
// load, and each chunk of text is classified as soon as its pages are in.
// Failures still come out as the steps in order would give them: a failed
// load before anything the extraction did, a failed extraction before a
// failure of the classification that overlapped it.
void mask_steps(const std::string& filepath, const workspace::CompanionPaths& paths, ui::Ui& ui,
                ui::ProgressWindow& window, const fs::path& resource_dir) {
  const fs::path given = path_from_utf8(filepath);
  const auto keep_alive = [&window] { window.keep_alive(); };

  // Large intermediate values are dropped as soon as no later step needs
  // them, so the peak memory stays near the text and the model.
  std::u32string raw_text;
  DraftEntities drafts;
  {
    ExtractedText extracted;
    ExtractionThread extraction(given, extracted);
    detect::ModelBundle bundle =
        step("load_model_bundle", [&] { return detect::load_model_bundle(resource_dir); });
    keep_alive();
    detect::StreamedDrafts streamed(bundle.session, bundle.tokenizer, bundle.id2label, keep_alive);
    // A classification failure waits for the end of the extraction, whose
    // own failure would come first.
    std::exception_ptr inference_failure;
    while (true) {
      ExtractedText::Update update = extracted.take(kTextPiece, kPagePatience);
      if (!update.more.empty() && !inference_failure) {
        try {
          streamed.add_text(update.more);
        } catch (...) {
          inference_failure = std::current_exception();
        }
      }
      if (update.ended) {
        if (update.failure)
          step("extract_pdf_text", [&] { std::rethrow_exception(update.failure); });
        break;
      }
      if (update.more.empty())
        keep_alive();
    }
    extraction.join();
    raw_text = extracted.release();
    keep_alive();
    drafts = step("get_draft_entities_onnx", [&] {
      if (inference_failure)
        std::rethrow_exception(inference_failure);
      return streamed.finish(raw_text);
    });
    // The model and the extraction thread end here, before the steps that
    // follow.
  }
  // What the extraction's threads freed sits in their own malloc arenas,
  // out of reach of this thread's allocations; it goes back to the system
  // before masking needs the most.
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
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
