// PDFs built to break the reader: a password, text that is no text, and
// pages that would take minutes and gigabytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "pdf/mupdf.h"
#include "pdf/text_in.h"
#include "pdf/text_out.h"
#include "support/error_of.h"
#include "support/hostile_pdf.h"
#include "support/temp_dir.h"
#include "text/readability.h"

namespace korvelin::pdf {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const fs::path kSource = KORVELIN_SOURCE_DIR;

// The error extraction throws.
Error extraction_error(const fs::path& pdf) {
  return test_support::error_of([&] { (void)extract_pdf_text(pdf); });
}

const std::u32string kTurkish =
    U"İşbu kira sözleşmesi, bir tarafta Ayşe Yıldız (kiracı) ile diğer tarafta Acme Holding "
    U"A.Ş. (kiraya veren) arasında, İzmir'de 12.03.2024 tarihinde imzalanmıştır. Kiracı, "
    U"aylık kira bedelini her ayın beşinci gününe kadar ödemeyi kabul eder.\n";

TEST(EncryptedPdf, ThatNeedsAPasswordIsRefusedWithWhatToDo) {
  TempDir dir;
  write_file(dir.path() / "parolali.pdf", test_support::encrypted_pdf(kTurkish, "gizli"));
  const Error e = extraction_error(dir.path() / "parolali.pdf");
  EXPECT_EQ(e.kind(), ErrorKind::pdf_password);
  EXPECT_STREQ(e.what(), "PDF parola korumalı; parolayı kaldırıp tekrar deneyin");
  // Once opened with its empty user password (an owner password alone
  // restricts printing or copying), a document is read as any other.
  write_file(dir.path() / "sahipli.pdf", test_support::encrypted_pdf(kTurkish, ""));
  EXPECT_NE(extract_pdf_text(dir.path() / "sahipli.pdf").find(U"Ayşe Yıldız"),
            std::u32string::npos);
}

// A page that shows endless characters, run over run (a page of 2 million
// runs once took ten minutes and 5 GB): it fails at the bound, at once. The
// bound is lowered here so that the test stays small; the real one holds in
// the end-to-end test.
TEST(PdfBomb, APageOfEndlessTextIsTooComplex) {
  EXPECT_EQ(detail::character_bound(), kMaxCharactersPerPage);
  TempDir dir;
  write_file(dir.path() / "bomba.pdf", test_support::pdf_with_overlapping_runs(30, 500));
  write_file(dir.path() / "az.pdf", test_support::pdf_with_overlapping_runs(9, 500));
  detail::set_character_bound(5'000);
  const Error e = extraction_error(dir.path() / "bomba.pdf");
  const std::u32string below = extract_pdf_text(dir.path() / "az.pdf");
  detail::set_character_bound(kMaxCharactersPerPage);
  EXPECT_EQ(e.kind(), ErrorKind::pdf_too_complex);
  EXPECT_THAT(e.what(), StartsWith("PDF çok karmaşık: sayfa 1 sınırı aşıyor"));
  EXPECT_NE(below.find(U"AAAAAAAAAA"), std::u32string::npos);
}

// MuPDF allocates from a budget shared by its contexts: a page that needs
// more fails as too complex instead of taking the machine's memory.
TEST(PdfBomb, MoreMemoryThanTheBudgetIsTooComplex) {
  TempDir dir;
  write_file(dir.path() / "bomba.pdf", test_support::pdf_with_overlapping_runs(40, 500, false));
  const std::size_t budget = detail::memory_budget();
  EXPECT_GE(budget, std::size_t{256} << 20);
  EXPECT_LE(budget, std::size_t{2} << 30);
  detail::set_memory_budget(std::size_t{1} << 20);
  const Error e = extraction_error(dir.path() / "bomba.pdf");
  detail::set_memory_budget(budget);
  EXPECT_EQ(e.kind(), ErrorKind::pdf_too_complex);
  EXPECT_THAT(e.what(), StartsWith("PDF çok karmaşık: sayfa 1 "));
  EXPECT_EQ(detail::memory_in_use(), 0u);  // every block came back
  EXPECT_NE(extract_pdf_text(dir.path() / "bomba.pdf").find(U"AAAA"), std::u32string::npos);
}

// ---- the judgement of a page's text ----

TEST(Readability, NoPageOfAnyTextPdfOfTheSuiteIsJudgedUnreadable) {
  std::vector<fs::path> pdfs = {kSource / "samples" / "ornek_sozlesme.pdf"};
  for (const auto& e : fs::directory_iterator(kSource / "tests" / "fixtures" / "pdf"))
    if (e.path().extension() == ".pdf")
      pdfs.push_back(e.path());
  ASSERT_GE(pdfs.size(), 4u);
  for (const fs::path& pdf : pdfs) {
    int page = 0;
    extract_pdf_pages(pdf, [&](std::u32string&& text) {
      ++page;
      EXPECT_FALSE(text::looks_unreadable(text)) << pdf << " page " << page;
      return true;
    });
  }
  // The masked text, with its codes, is text too.
  TempDir dir;
  const std::u32string masked =
      U"İşbu sözleşme [KISI_001] ile [KURUM_VEYA_ADRES_001] arasında [TARIH_001] tarihinde "
      U"imzalanmıştır. İletişim: [EPOSTA_001], [TELEFON_001]. [KISI_001] kira bedelini öder.\n";
  EXPECT_FALSE(text::looks_unreadable(masked));
  EXPECT_FALSE(text::looks_unreadable(
      U"This lease is made between the tenant and the landlord, who agree that the rent is paid "
      U"on the fifth day of each month at the latest.\n"));
  EXPECT_FALSE(text::looks_unreadable(U"Tablo 3\n12.450,00 TL  1.200,00 TL\n-------------\n"));
  EXPECT_FALSE(text::looks_unreadable(U""));
  EXPECT_FALSE(text::looks_unreadable(U"\n\n\n"));
}

TEST(Readability, TextWithoutAUsableUnicodeMappingIsUnreadable) {
  using test_support::shifted;
  const struct {
    const char* name;
    std::u32string text;
  } cases[] = {
      {"shifted by one", shifted(kTurkish, 1)},
      {"shifted back by one", shifted(kTurkish, -1)},
      {"glyph ids (29 below)", shifted(kTurkish, -29)},
      {"shifted by three", shifted(kTurkish, 3)},
      {"into Cyrillic", shifted(kTurkish, 0x400)},
      {"into CJK", shifted(kTurkish, 0x4E00)},
      {"into private use", shifted(kTurkish, 0xE000)},
      {"replacement characters", std::u32string(200, U'\uFFFD')},
      {"control characters", shifted(U"ali veli kira sozlesmesi imzalandi", -96)},
      {"a few replacement characters", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD x"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(text::looks_unreadable(c.text)) << c.name;
}

// A page of a scan is one that images cover at least half of; a small
// picture on a page, or text, is not.
TEST(ImagePages, AreThoseThatImagesMostlyCover) {
  TempDir dir{"images"};
  const struct {
    const char* name;
    std::string bytes;
    std::vector<int> pages;
  } cases[] = {
      {"a page that an image covers",
       test_support::pdf_with_content(test_support::kFullPageImage),
       {1}},
      {"an image over half the page",
       test_support::pdf_with_content(
           "q 595 0 0 450 0 0 cm BI /W 2 /H 2 /CS /G /BPC 8 ID abcd EI Q"),
       {1}},
      {"a small picture",
       test_support::pdf_with_content(
           "q 100 0 0 100 0 0 cm BI /W 2 /H 2 /CS /G /BPC 8 ID abcd EI Q"),
       {}},
      {"an image mostly off the page",
       test_support::pdf_with_content(
           "q 595 0 0 842 500 700 cm BI /W 2 /H 2 /CS /G /BPC 8 ID abcd EI Q"),
       {}},
      {"text", render_text_pdf(kTurkish, std::nullopt), {}},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path pdf = dir.path() / (std::to_string(i++) + ".pdf");
    write_file(pdf, c.bytes);
    EXPECT_EQ(image_pages(pdf), c.pages);
  }
  EXPECT_EQ(image_pages(kSource / "tests" / "fixtures" / "pdf" / "taranmis_uc_sayfa.pdf"),
            std::vector<int>{});
}

}  // namespace
}  // namespace korvelin::pdf
