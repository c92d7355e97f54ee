// Seconds a scanned page takes, through the mask command's extraction path
// (drawn in grey at 300 dpi, read by Tesseract): on one thread, and on every
// usable core. The pages are the pipeline benchmark's generated contract
// (about 4,500 characters a page, set in DejaVu Sans where it is installed),
// drawn at 300 dpi and written as a PDF of images only. Each run reports
// s_per_page and the cores it had; the ratio of the two runs is the
// speed-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "bench_document.h"
#include "commands/scan_reading.h"
#include "pdf/page_stream.h"
#include "pdf/text_out.h"
#include "platform/process.h"
#include "support/scan_pdf.h"

namespace {

namespace fs = std::filesystem;
using namespace korvelin;

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Enough generated pages (about 50 lines each; they fill a few A4 pages
// less) for every usable core to read a page at a time, twice over.
long scan_pages() {
  return 2 * static_cast<long>(platform::usable_cores());
}

const fs::path& scan_pdf() {
  static const fs::path path = [] {
    const fs::path file = fs::temp_directory_path() /
                          ("korvelin-ocr-bench-" + std::to_string(scan_pages()) + "-pages.pdf");
    const std::optional<fs::path> font =
        fs::exists(kDejaVu) ? std::optional<fs::path>(kDejaVu) : std::nullopt;
    const std::string text_pdf = pdf::render_text_pdf(bench::document_text(scan_pages()), font);
    std::ofstream(file, std::ios::binary) << test_support::scanned_pdf(text_pdf, 300);
    return file;
  }();
  return path;
}

void BM_ScannedPages(benchmark::State& state) {
  const unsigned threads =
      state.range(0) == 0 ? platform::usable_cores() : static_cast<unsigned>(state.range(0));
  const fs::path& pdf = scan_pdf();
  std::size_t pages = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pdf::PageStream stream(pdf, 1, nullptr,
                           commands::tesseract_scan_reading(KORVELIN_BINARY_DIR, threads));
    const pdf::PageStream::Drained drained = stream.drain([](std::u32string_view) {}, [] {});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pages += drained.scanned_pages.size();
    if (drained.scanned_pages.empty())
      state.SkipWithError(("no page read: " + drained.scan_failure).c_str());
    benchmark::DoNotOptimize(drained.text.size());
  }
  state.counters["threads"] = threads;
  state.counters["pages"] = static_cast<double>(pages) / static_cast<double>(state.iterations());
  if (pages > 0)
    state.counters["s_per_page"] = seconds / static_cast<double>(pages);
}
// 1: one thread; 0: every usable core.
BENCHMARK(BM_ScannedPages)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
