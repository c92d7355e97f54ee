#include "commands/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace korvelin::commands {
namespace {

const std::string kFixtures = std::string(KORVELIN_SOURCE_DIR) + "/tests/fixtures/metadata/";

// Records what the user would see, in order, with the progress window's
// opening and closing as events of their own.
class RecordingUi final : public ui::Ui {
 public:
  struct ProgressEvents final : ui::ProgressWindow {
    explicit ProgressEvents(std::vector<std::string>& log) : log_(log) {}
    ~ProgressEvents() override { log_.push_back("progress closed"); }
    void keep_alive() override {}
    std::vector<std::string>& log_;
  };

  void show_box(ui::BoxKind kind, const std::string& title, const std::string& text) override {
    const char* names[] = {"info", "warning", "error"};
    log.push_back(std::string(names[static_cast<int>(kind)]) + " " + title);
    texts.push_back(text);
  }
  std::unique_ptr<ui::ProgressWindow> show_progress_window(const std::string& title,
                                                           const std::string& message) override {
    log.push_back("progress " + title + " / " + message);
    return std::make_unique<ProgressEvents>(log);
  }
  void run_setup_chooser(const ui::SetupChooserTexts&, const std::function<void()>&,
                         const std::function<void()>&) override {}

  std::vector<std::string> log;
  std::vector<std::string> texts;
};

const std::string kProgress =
    "progress Rapor Hazırlanıyor / Gizlilik raporu oluşturuluyor, lütfen bekleyin...";

struct Outcome {
  std::vector<std::string> log;
  std::vector<std::string> texts;
  std::string out;
};

Outcome report_on(const std::string& path) {
  RecordingUi ui;
  testing::internal::CaptureStdout();
  run_report(path, ui);
  return {ui.log, ui.texts, testing::internal::GetCapturedStdout()};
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
  EXPECT_NE(report_summary("x", {1000, 0, 12345}).find(": 1000\n"), std::string::npos);
  EXPECT_TRUE(report_summary("x", {1000, 0, 12345}).ends_with("Öğe: 13345"));
}

TEST(Report, CountsTheRecordsOfAGoodDocument) {
  // Started on the masked copy: reads rapor_metadata.json, names the masked copy.
  const Outcome o = report_on(kFixtures + "rapor_masked.pdf");
  EXPECT_EQ(o.log,
            (std::vector<std::string>{kProgress, "info Gizlilik Raporu", "progress closed"}));
  EXPECT_EQ(o.texts[0], report_summary("rapor_masked.pdf", {3, 1, 2}));
  EXPECT_EQ(o.out, "");
}

TEST(Report, CountsEmptyAndMissingLists) {
  Outcome o = report_on(kFixtures + "bos.pdf");
  EXPECT_EQ(o.texts.at(0), report_summary("bos.pdf", {0, 0, 0}));
  o = report_on(kFixtures + "tarihsiz.PDF");  // no date list

  EXPECT_EQ(o.texts.at(0), report_summary("tarihsiz.PDF", {2, 0, 1}));
}

TEST(Report, WarnsWhenTheMetadataDocumentIsMissing) {
  const Outcome o = report_on(kFixtures + "yok.pdf");
  EXPECT_EQ(o.log, (std::vector<std::string>{"warning Gizlilik Raporu"}));  // no progress window
  EXPECT_EQ(o.texts[0],
            "Metadata JSON bulunamadı!\n(yok_metadata.json)\n\n"
            "Lütfen önce 'AI için hazırla' seçeneğini çalıştırın.");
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
    ASSERT_EQ(o.log, (std::vector<std::string>{kProgress, "error Hata", "progress closed"}));
    ASSERT_TRUE(o.out.ends_with("\n"));
    const std::string description = o.out.substr(0, o.out.size() - 1);
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(description.find('\n'), std::string::npos) << "one line on standard output";
    EXPECT_EQ(o.texts[0], "Rapor oluşturulurken hata oluştu:\n" + description);
  }
}

TEST(Report, AnUnreadableDocumentEndsInTheErrorBox) {
  // A directory where the document should be: it exists but cannot be read.
  const test_support::TempDir dir("report");
  std::filesystem::create_directories(dir.path() / "klasor_metadata.json");
  const Outcome o = report_on((dir.path() / "klasor.pdf").string());
  EXPECT_EQ(o.log, (std::vector<std::string>{kProgress, "error Hata", "progress closed"}));
  EXPECT_FALSE(o.out.empty());
}

}  // namespace
}  // namespace korvelin::commands
