#pragma once
// Scanned pages: a page that gives no text while images cover most of it is
// drawn in grey and handed to a reader of page images (OCR), whose text takes
// the page's place. What reads the images is the caller's: this folder knows
// only MuPDF.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::pdf {

// A page drawn for reading: 8 bits of grey a pixel on white, `stride` bytes a
// row, at `dpi` pixels an inch.
struct PageImage {
  const unsigned char* grey = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  int dpi = 0;
};

// Reads the text of page images, as UTF-8 lines. One reader serves one
// thread at a time.
class PageImageReader {
 public:
  virtual ~PageImageReader() = default;
  virtual std::string read(const PageImage& image) = 0;
};

// How a document's scanned pages are read.
struct ScanReading {
  // A reader for one thread. Throws korvelin::Error, whose message says why,
  // when no page can be read (no OCR on the machine). Called first on the
  // thread that extracts, before any other thread reads, then once on each
  // further thread.
  std::function<std::unique_ptr<PageImageReader>()> open_reader;
  // The threads that read pages at once.
  unsigned threads = 1;
  // Whether a page's text (or a reader's) holds no text: no letter or digit.
  std::function<bool(std::u32string_view)> textless;
};

// Pages are drawn at 300 dpi; a page whose longer side would pass
// kMaxImageSide pixels (larger than A2) at a lower resolution.
inline constexpr int kScanDpi = 300;
inline constexpr int kMaxImageSide = 7016;

// Whether images cover at least half of a page: the test one document's
// pages are put to, on a MuPDF context and a copy of the document of its
// own, opened on first use.
class ImagePageTest {
 public:
  explicit ImagePageTest(std::filesystem::path pdf_path);
  ~ImagePageTest();
  ImagePageTest(const ImagePageTest&) = delete;
  ImagePageTest& operator=(const ImagePageTest&) = delete;
  // `index` counts from 0.
  bool operator()(int index);

 private:
  struct Open;
  std::filesystem::path path_;
  std::unique_ptr<Open> open_;
};

// Reads `pages` (from 0) of `pdf_path` from their images: `first` and up to
// scans.threads - 1 further readers (scans.open_reader; one that fails only
// means a thread fewer) on threads of their own, each with a MuPDF context
// and a copy of the document. `take` gets each page's text in the order of
// `pages`, on the calling thread, and returns false to end the reading;
// `read` counts the pages read so far. A page that cannot be drawn is thrown
// once every page before it has been taken. No thread outlives the call.
void read_page_images(const std::filesystem::path& pdf_path, const std::vector<int>& pages,
                      const ScanReading& scans, std::unique_ptr<PageImageReader> first,
                      const std::function<bool(std::string&&)>& take, std::atomic<int>& read);

}  // namespace korvelin::pdf
