#include "pdf/scan.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error.h"
#include "pdf/page_stream.h"
#include "pdf/text_in.h"
#include "support/scan_pdf.h"
#include "support/temp_dir.h"

namespace korvelin::pdf {
namespace {

namespace fs = std::filesystem;
using test_support::full_page_grey;
using test_support::pdf_with_pages;
using test_support::TempDir;
using test_support::write_file;

// Reads a page image as the grey value at its centre, and checks that the
// page came at the resolution asked for ("" for the grey value `blank`, and
// a failure for `failing`).
class GreyReader final : public PageImageReader {
 public:
  std::string read(const PageImage& image) override {
    EXPECT_EQ(image.dpi, kScanDpi);
    EXPECT_EQ(image.width, 595 * kScanDpi / 72 + 1);
    const int grey = image.grey[(image.height / 2) * image.stride + image.width / 2];
    if (grey == kFailing)
      throw Error(ErrorKind::fz_generic, "okunamadı");
    if (grey == kBlank)
      return " \n";
    return "gri " + std::to_string(grey) + "\n";
  }
  static constexpr int kBlank = 'b';
  static constexpr int kFailing = 'f';
};

bool no_visible(std::u32string_view text) {
  return text.find_first_not_of(U" \n\f") == std::u32string_view::npos;
}

ScanReading grey_reading(unsigned threads) {
  ScanReading scans;
  scans.threads = threads;
  scans.textless = no_visible;
  scans.open_reader = [] { return std::make_unique<GreyReader>(); };
  return scans;
}

const std::string kTextPage = "BT /F1 12 Tf 72 720 Td (Metin sayfasi) Tj ET";

// The pages of `pdf` as extract_pdf_pages gives them, each with its line feed.
std::vector<std::u32string> plain_pages(const fs::path& pdf) {
  std::vector<std::u32string> pages;
  extract_pdf_pages(pdf, [&](std::u32string&& page) {
    pages.push_back(std::move(page));
    return true;
  });
  return pages;
}

PageStream::Drained drain(PageStream& stream) {
  return stream.drain([](std::u32string_view) {}, [] {});
}

// Text pages, blank pages and image pages in one document: each image page
// gives what its image is read as, every other page exactly its own text,
// in page order, on one thread or several.
TEST(ScannedPages, AreReadInPlaceOfTheirTextInPageOrder) {
  TempDir dir;
  const fs::path pdf = dir.path() / "karisik.pdf";
  write_file(pdf, pdf_with_pages({kTextPage, full_page_grey('A'), "", full_page_grey('z'),
                                  full_page_grey(GreyReader::kBlank), kTextPage}));
  const std::vector<std::u32string> plain = plain_pages(pdf);
  ASSERT_EQ(plain.size(), 6u);
  const std::u32string expected =
      plain[0] + U"gri 65\n\n" + plain[2] + U"gri 122\n\n" + plain[4] + plain[5];
  for (unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    PageStream stream(pdf, 2, nullptr, grey_reading(threads));
    const PageStream::Drained drained = drain(stream);
    EXPECT_EQ(drained.text, expected);
    EXPECT_EQ(drained.scanned_pages, (std::vector<int>{2, 4}));
    EXPECT_EQ(drained.unread_scans, (std::vector<int>{5}));
    EXPECT_EQ(drained.scan_failure, "");
    EXPECT_EQ(stream.scan_progress().read, 3);
    EXPECT_EQ(stream.scan_progress().total, 3);
  }
}

// Without a reader the image pages keep their own text, the document gives
// exactly what it gives without scans, and the reader's failure says why.
TEST(ScannedPages, WithoutAReaderKeepTheirTextAndTellWhy) {
  TempDir dir;
  const fs::path pdf = dir.path() / "tarama.pdf";
  write_file(pdf, pdf_with_pages({full_page_grey('A'), kTextPage, full_page_grey('z')}));
  ScanReading scans = grey_reading(2);
  scans.open_reader = []() -> std::unique_ptr<PageImageReader> {
    throw Error(ErrorKind::ocr, "OCR dil verisi yok");
  };
  PageStream stream(pdf, 1, nullptr, scans);
  const PageStream::Drained drained = drain(stream);
  EXPECT_EQ(drained.text, extract_pdf_text(pdf));
  EXPECT_EQ(drained.scanned_pages, std::vector<int>{});
  EXPECT_EQ(drained.unread_scans, (std::vector<int>{1, 3}));
  EXPECT_EQ(drained.scan_failure, "OCR dil verisi yok");
}

// A page image that fails is thrown after every page before it has been
// handed on, as a page that cannot be extracted is.
TEST(ScannedPages, AFailingPageComesAfterThePagesBeforeIt) {
  TempDir dir;
  const fs::path pdf = dir.path() / "bozuk.pdf";
  write_file(pdf, pdf_with_pages({full_page_grey('A'), kTextPage,
                                  full_page_grey(GreyReader::kFailing), full_page_grey('z')}));
  const std::vector<std::u32string> plain = plain_pages(pdf);
  for (unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    PageStream stream(pdf, 1, nullptr, grey_reading(threads));
    std::u32string consumed;
    try {
      stream.drain([&](std::u32string_view piece) { consumed += piece; }, [] {});
      FAIL() << "no failure";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "okunamadı");
    }
    EXPECT_EQ(consumed, U"gri 65\n\n" + plain[1]);
  }
}

// A stream left before it is drained stops its readers too.
TEST(ScannedPages, AStreamLeftUndrainedStopsItsReaders) {
  TempDir dir;
  const fs::path pdf = dir.path() / "tarama.pdf";
  write_file(pdf, pdf_with_pages(std::vector<std::string>(8, full_page_grey('A'))));
  PageStream stream(pdf, 1, nullptr, grey_reading(4));
}

// The test the pages are put to is image_pages' own.
TEST(ImagePageTest, AgreesWithImagePages) {
  TempDir dir;
  const fs::path pdf = dir.path() / "karisik.pdf";
  write_file(pdf, pdf_with_pages({kTextPage, full_page_grey('A'), "", full_page_grey('z')}));
  ImagePageTest test(pdf);
  std::vector<int> found;
  for (int i = 0; i < 4; ++i)
    if (test(i))
      found.push_back(i + 1);
  EXPECT_EQ(found, image_pages(pdf));
  EXPECT_EQ(found, (std::vector<int>{2, 4}));
}

}  // namespace
}  // namespace korvelin::pdf
