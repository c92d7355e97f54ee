/*
 * Checks the privacy report command from two sides: the summary text on its own, and whole runs
 * over metadata documents. Each run goes through report_on, which plays the command against a fake
 * UI and hands back the recorded events with the captured standard output. The tests compare those
 * events in order, so the sequence of progress window, message box and close is part of what they
 * fix. Expected summary boxes are built with report_summary itself, which is why its exact text is
 * pinned separately.
 */
#include "commands/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace korvelin::commands {
namespace {

const std::string kFixtures = std::string(KORVELIN_SOURCE_DIR) + "/tests/fixtures/metadata/";

const std::string kProgress =
    "open|Rapor Hazırlanıyor|Gizlilik raporu oluşturuluyor, lütfen bekleyin...";

struct Outcome {
  std::vector<std::string> events;  // what the user saw (test_support::FakeUi)
  std::string out;
};

// Standard output is redirected from CaptureStdout until GetCapturedStdout, which also ends the
// capture, so the two calls must stay paired around run_report.
Outcome report_on(const std::string& path) {
  test_support::FakeUi ui;
  testing::internal::CaptureStdout();
  run_report(path, ui);
  return {ui.events, testing::internal::GetCapturedStdout()};
}

TEST(Report, SummaryIsNineExactLines) {
  const std::string summary = report_summary("rapor_masked.pdf", {3, 1, 2});
  EXPECT_EQ(summary,
            "Gizlilik Raporu Özeti\n"
            "-----------------------------------------\n"
            "\xF0\x9F\x93\x84 Dosya: rapor_masked.pdf\n"
            "-----------------------------------------\n"
            "Kişi / Kurum / Adres : 3\n"
            "Tarih                : 1\n"
            "Dolaylı Bilgiler     : 2\n"
            "-----------------------------------------\n"
            "Toplam Maskelenecek Öğe: 6");
  // Large counts carry no thousands separator, and the total is the sum of the three: 1000 + 0 +
  // 12345 = 13345. Because of ends_with, a newline after the total would fail.
  EXPECT_NE(report_summary("x", {1000, 0, 12345}).find(": 1000\n"), std::string::npos);
  EXPECT_TRUE(report_summary("x", {1000, 0, 12345}).ends_with("Öğe: 13345"));
}

TEST(Report, CountsTheRecordsOfAGoodDocument) {
  // Started on the masked copy: reads rapor_metadata.json, names the masked copy.
  const Outcome o = report_on(kFixtures + "rapor_masked.pdf");
  EXPECT_EQ(o.events,
            (std::vector<std::string>{
                kProgress, "info|Gizlilik Raporu|" + report_summary("rapor_masked.pdf", {3, 1, 2}),
                "close"}));
  EXPECT_EQ(o.out, "");
}

TEST(Report, CountsEmptyAndMissingLists) {
  Outcome o = report_on(kFixtures + "bos.pdf");
  // Index 1 is the message box, between the window's open and close. at() throws when fewer events
  // were recorded instead of reading past the end.
  EXPECT_EQ(o.events.at(1), "info|Gizlilik Raporu|" + report_summary("bos.pdf", {0, 0, 0}));
  o = report_on(kFixtures + "tarihsiz.PDF");  // no date list
  EXPECT_EQ(o.events.at(1), "info|Gizlilik Raporu|" + report_summary("tarihsiz.PDF", {2, 0, 1}));
}

TEST(Report, WarnsWhenTheMetadataDocumentIsMissing) {
  const Outcome o = report_on(kFixtures + "yok.pdf");
  // No progress window.
  EXPECT_EQ(o.events, (std::vector<std::string>{
                          "warning|Gizlilik Raporu|Metadata JSON bulunamadı!\n(yok_metadata.json)"
                          "\n\nLütfen önce 'AI için hazırla' seçeneğini çalıştırın."}));
  EXPECT_EQ(o.out, "");
}

TEST(Report, EveryDamagedDocumentEndsInTheErrorBox) {
  const char* damaged[] = {
      "bom",      "bozuk_utf8",    "bos_dosya", "yarim",     "dizi", "null_uye",
      "sayi_uye", "mantiksal_uye", "metin_uye", "nesne_uye",  // a text or an object is no list
                                                              // either
  };
  for (const char* name : damaged) {
    SCOPED_TRACE(name);
    const Outcome o = report_on(kFixtures + name + ".pdf");
    // The description is the output without its last newline, so that newline has to be there. A
    // failed ASSERT leaves the whole test, and the names after this one are not tried.
    ASSERT_TRUE(o.out.ends_with("\n"));
    const std::string description = o.out.substr(0, o.out.size() - 1);
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(description.find('\n'), std::string::npos) << "one line on standard output";
    EXPECT_EQ(
        o.events,
        (std::vector<std::string>{
            kProgress, "error|Hata|Rapor oluşturulurken hata oluştu:\n" + description, "close"}));
  }
}

TEST(Report, AnUnreadableDocumentEndsInTheErrorBox) {
  // A directory where the document should be: it exists but cannot be read.
  const test_support::TempDir dir("report");
  std::filesystem::create_directories(dir.path() / "klasor_metadata.json");
  const Outcome o = report_on((dir.path() / "klasor.pdf").string());
  ASSERT_EQ(o.events.size(), 3u);
  EXPECT_EQ(o.events[0], kProgress);
  EXPECT_EQ(o.events[1],
            "error|Hata|Rapor oluşturulurken hata oluştu:\n" + o.out.substr(0, o.out.size() - 1));
  EXPECT_EQ(o.events[2], "close");
  // With no output, size() - 1 above wraps to npos and substr yields an empty description, so the
  // box comparison alone could still pass. This check excludes that.
  EXPECT_FALSE(o.out.empty());
}

}  // namespace
}  // namespace korvelin::commands
