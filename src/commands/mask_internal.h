#pragma once
// The pieces of the mask and unmask commands that tests reach directly.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/failure.h"
#include "pdf/scan.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "workspace/companion_paths.h"

namespace korvelin::commands {

// Whether `filepath` names a masked PDF: its companion base lost a
// "_masked" ending (rapor_masked.pdf, RAPOR_MASKED.PDF, rapor_masked).
bool is_masked_pdf_path(const std::string& filepath);

// korvelin_error.log in the folder of `filepath`, made absolute against the
// current folder with "." and ".." resolved.
std::filesystem::path error_log_path(const std::string& filepath);

// The first ten names joined by ", " for a message box; a longer list ends
// in ", … (toplam N)".
std::string listed(const std::vector<std::string>& names);

// The texts in the form of a mask code that `text` holds, each once, in
// order of first appearance, as UTF-8.
std::vector<std::string> code_shaped_texts(std::u32string_view text);

// The text of the error log.
std::string failure_report(const std::string& filepath, const std::vector<FailureLevel>& chain,
                           const std::string& timestamp);

// The kind of the failure of a PDF that has no page with readable text.
inline constexpr korvelin::ErrorKind kUnreadablePdfKind = korvelin::ErrorKind::pdf_unreadable;

// The box text for a path that names something other than a regular file
// (a folder, a FIFO, a device).
std::string not_a_file_text(const std::string& filepath);

// How long a job waits for another job on the same base to end.
inline constexpr std::chrono::seconds kJobLockPatience{5};

// The start of a job that writes beside `paths` (mask, unmask): takes the
// base's lock and tidies what a killed run left (recover_pair, and the
// unmasked PDF's temporary files). When another job holds the lock past
// kJobLockPatience, shows the error box and gives nullopt.
std::optional<platform::FileLock> begin_job(const workspace::CompanionPaths& paths, ui::Ui& ui);

// How the mask command reads scanned pages, from its resource directory on
// the usable cores: tesseract_scan_reading. A test hands in a reader it
// holds, to see the window while a page is being read.
using ScanReadingMaker =
    std::function<pdf::ScanReading(const std::filesystem::path& resource_dir, unsigned threads)>;

// run_masking with scanned pages read by what `scans` makes.
void run_masking_with(const std::string& filepath, ui::Ui& ui,
                      const std::filesystem::path& resource_dir, const ScanReadingMaker& scans);

}  // namespace korvelin::commands
