/*
 * Fills a ScanReading with the thread count, the test for empty pages and a callable that makes
 * readers. The tessdata folders are settled at once, on the calling thread, while the engine is
 * opened when a reader is first asked for. Later calls share that engine, and each gets a reader
 * of its own.
 */
#include "commands/scan_reading.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ocr.h"
#include "text/unicode.h"

namespace korvelin::commands {
namespace {

class TesseractPageReader final : public pdf::PageImageReader {
 public:
  TesseractPageReader(std::shared_ptr<const platform::OcrEngine> engine,
                      std::unique_ptr<platform::OcrEngine::Reader> reader)
      : engine_(std::move(engine)), reader_(std::move(reader)) {}
  std::string read(const pdf::PageImage& image) override {
    return reader_->read(image.grey, image.width, image.height, image.stride, image.dpi);
  }

 private:
  // Declared before `reader_`: members are destroyed in reverse order, so the reader goes first.
  std::shared_ptr<const platform::OcrEngine> engine_;  // outlives the reader
  std::unique_ptr<platform::OcrEngine::Reader> reader_;
};

// The engine, opened by the first reader that is asked for.
struct Engine {
  std::mutex mutex;
  std::shared_ptr<const platform::OcrEngine> engine;
};

}  // namespace

bool textless(std::u32string_view text) {
  // Underscores are left out of the test, so "___" counts as textless, as does an empty text.
  for (const char32_t c : text)
    if (c != U'_' && text::is_word_char(c))
      return false;
  return true;
}

pdf::ScanReading tesseract_scan_reading(const std::filesystem::path& resource_dir,
                                        unsigned threads) {
  platform::prepare_ocr_environment();
  // Read here, on the thread that runs the command: the environment is
  // not read beside threads that may change it.
  std::vector<std::filesystem::path> folders = platform::tessdata_folders(resource_dir);
  pdf::ScanReading scans;
  scans.threads = threads;
  scans.textless = textless;
  // The engine sits behind a shared pointer, so copies of this callable still share one mutex and
  // one engine.
  scans.open_reader = [engine = std::make_shared<Engine>(), resource_dir,
                       folders = std::move(folders)]() -> std::unique_ptr<pdf::PageImageReader> {
    std::shared_ptr<const platform::OcrEngine> opened;
    {
      // Held while the engine opens, so threads asking together open it once. If opening throws,
      // the pointer stays null and the next call tries again.
      std::lock_guard lock(engine->mutex);
      if (!engine->engine)
        engine->engine = platform::OcrEngine::open(resource_dir, folders);
      opened = engine->engine;
    }
    return std::make_unique<TesseractPageReader>(opened, opened->reader());
  };
  return scans;
}

}  // namespace korvelin::commands
