#pragma once
// How the mask command reads scanned pages: Tesseract through the OCR seam,
// with its language data from the resource directory or the system.
#include <filesystem>
#include <string_view>

#include "pdf/scan.h"

namespace korvelin::commands {

// Whether `text` holds no letter or digit: a page of only whitespace or
// lines gives nothing to mask, nor to hand on.
bool textless(std::u32string_view text);

// Pages read by Tesseract on `threads` threads, a handle of its own each.
// Tesseract is loaded, and its language data looked for
// (platform::tessdata_folders), only when the first page is to be read.
// Call before other threads run: it prepares the process environment.
pdf::ScanReading tesseract_scan_reading(const std::filesystem::path& resource_dir,
                                        unsigned threads);

}  // namespace korvelin::commands
