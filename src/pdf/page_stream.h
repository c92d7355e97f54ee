#pragma once
// A PDF's text as it is extracted: a thread of its own runs extract_pdf_pages
// from the moment the stream is made, so that the caller can do other work
// (load a model) meanwhile, and then hands the text on a piece at a time as
// the pages come in. Whichever way the caller leaves, the extraction is
// stopped and its threads are joined before the stream is gone.
#include <chrono>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/scan.h"

namespace korvelin::pdf {

// Threads that extract pages beside one thread that consumes the text, on
// `usable_cores` cores: the cores the consumer leaves free, at least one and
// up to two. Each further thread adds a MuPDF context and a copy of the
// document to the peak memory, and on two cores a second extraction thread
// would only compete with the consumer.
unsigned extraction_threads_beside_consumer(unsigned usable_cores);

class PageStream {
 public:
  // How often `idle` is called while no new text has come, and the most text
  // handed to `consume` at once (so that besides the text itself only a
  // piece is ever held, however far the extraction runs ahead).
  static constexpr std::chrono::milliseconds kPatience{100};
  static constexpr std::size_t kPiece = 64 * 1024;

  // Tells a page whose text is no text (text::looks_unreadable).
  using PageJudge = std::function<bool(std::u32string_view)>;

  // Starts extracting `pdf_path` with `threads` threads (extract_pdf_pages).
  // With `unreadable`, each page it judges so contributes only its line feed
  // and is listed in Drained::unreadable_pages. With `scans`, a page whose
  // text is textless while images cover at least half of it is read from
  // its image, and the text read takes its place (its line feed after it);
  // the pages from the first such page on are handed on once the whole
  // document has been extracted, as their images are read, in page order.
  // Every other page gives exactly the text it gives without `scans`.
  PageStream(const std::filesystem::path& pdf_path, unsigned threads,
             PageJudge unreadable = nullptr, std::optional<ScanReading> scans = std::nullopt);
  ~PageStream();
  PageStream(const PageStream&) = delete;
  PageStream& operator=(const PageStream&) = delete;

  struct Drained {
    std::u32string text;  // the whole text, every page with its line feed
    // The first failure of `consume`; it was not called again after it.
    std::exception_ptr consumer_failure;
    // The pages (from 1) whose text was judged unreadable and left out.
    std::vector<int> unreadable_pages;
    // The image pages (from 1) whose text was read from their images, and
    // those that gave none (no reader, or it found no text): these keep
    // their own text.
    std::vector<int> scanned_pages;
    std::vector<int> unread_scans;
    // Why no page image could be read, when a reader could not be opened.
    std::string scan_failure;
  };

  // How far the reading of page images has come: `read` of `total` image
  // pages (0 of 0 until the extraction has found and counted them). Any
  // thread may ask.
  struct ScanProgress {
    int read = 0;
    int total = 0;
  };
  ScanProgress scan_progress() const;

  // Hands the text, in order, to `consume` a piece at a time as the pages
  // come in, and calls `idle` whenever it has waited kPatience for more.
  // Returns once the extraction has ended. A failure of the extraction is
  // thrown once every piece before it has been handed on; it comes before a
  // failure of `consume`, which only ends the consuming and is returned.
  // Call once.
  Drained drain(const std::function<void(std::u32string_view)>& consume,
                const std::function<void()>& idle);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace korvelin::pdf
