// Prints a PDF's text as the mask command extracts it, scanned pages read by
// Tesseract, to standard output in UTF-8 (each page followed by one line
// feed; pages the mask command judges unreadable give only theirs); standard
// error gets which pages were read from their images.
//   korvelin_ocr_text FILE.pdf [RESOURCE_DIR]
// RESOURCE_DIR is where tessdata/ is looked for first (default: the folder of
// this build); then TESSDATA_PREFIX or the system's tesseract-ocr folder.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "commands/scan_reading.h"
#include "pdf/page_stream.h"
#include "platform/process.h"
#include "platform/utf8_path.h"
#include "text/readability.h"
#include "text/utf8.h"

namespace {

std::string listed(const std::vector<int>& pages) {
  std::string out;
  for (const int page : pages)
    out += (out.empty() ? "" : ", ") + std::to_string(page);
  return out.empty() ? "-" : out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvelin;
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: korvelin_ocr_text FILE.pdf [RESOURCE_DIR]\n";
    return 2;
  }
  try {
    const std::filesystem::path resource_dir = argc == 3 ? platform::path_from_utf8(argv[2])
                                                         : platform::program_path(argv[0])
                                                               .parent_path()
                                                               .parent_path()
                                                               .parent_path()
                                                               .parent_path();
    const unsigned cores = platform::usable_cores();
    pdf::PageStream pages(platform::path_from_utf8(argv[1]),
                          pdf::extraction_threads_beside_consumer(cores), text::looks_unreadable,
                          commands::tesseract_scan_reading(resource_dir, cores));
    const pdf::PageStream::Drained drained = pages.drain(
        [](std::u32string_view piece) { std::cout << text::encode_utf8(piece); }, [] {});
    std::cout.flush();
    std::cerr << "korvelin_ocr_text: read from images: " << listed(drained.scanned_pages)
              << "; images without text: " << listed(drained.unread_scans) << "\n";
    if (!drained.scan_failure.empty())
      std::cerr << "korvelin_ocr_text: " << drained.scan_failure << "\n";
  } catch (const std::exception& e) {
    std::cerr << "korvelin_ocr_text: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
