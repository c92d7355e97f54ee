// The mask and unmask commands in-process, with a recording UI, the tiny
// fixture model and fixture PDFs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "commands/mask.h"
#include "commands/mask_internal.h"
#include "commands/scan_reading.h"
#include "core/error.h"
#include "core/failure.h"
#include "detect/onnx_runtime.h"
#include "pdf/scan.h"
#include "pdf/text_in.h"
#include "pdf/text_out.h"
#include "support/broken_pdf.h"
#include "support/fake_ui.h"
#include "support/link.h"
#include "support/scan_pdf.h"
#include "support/temp_dir.h"
#include "workspace/metadata.h"

namespace korvelin::commands {
namespace {

namespace fs = std::filesystem;
using test_support::FakeUi;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const fs::path kSource = KORVELIN_SOURCE_DIR;
const fs::path kFixturePdf = kSource / "tests" / "fixtures" / "pdf";

// A resource directory holding the runtime and the tiny fixture model.
fs::path resource_dir_with(const fs::path& root, const fs::path& model) {
  const fs::path dir = root / "resources";
  fs::create_directories(dir);
  test_support::link_or_copy(fs::path(KORVELIN_BINARY_DIR) / detect::onnx_runtime_library_name(),
                             dir / detect::onnx_runtime_library_name());
  if (!model.empty())
    test_support::link_or_copy(model, dir / "benim_modelim");
  return dir;
}

const fs::path kTinyModel = kSource / "tests" / "fixtures" / "models" / "tiny";

constexpr const char* kMaskOpen =
    "open|AI İçin Hazırlanıyor|Yapay Zeka modeli yükleniyor ve metin analiz ediliyor...\nBu işlem "
    "dosya boyutuna göre uzun sürebilir.";

// ---- the mask command ----

TEST(MessageLists, CodeShapedTextsOnceEachAndTenNamesAtMost) {
  EXPECT_EQ(code_shaped_texts(U"[KISI_001] [X] [KISI_01] [KISI_001]-[TARIH_1000]"),
            (std::vector<std::string>{"[KISI_001]", "[TARIH_1000]"}));
  EXPECT_EQ(listed({}), "");
  EXPECT_EQ(listed({"a", "b"}), "a, b");
  std::vector<std::string> twelve;
  for (int i = 1; i <= 12; ++i)
    twelve.push_back(std::to_string(i));
  EXPECT_EQ(listed(twelve), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, … (toplam 12)");
}

TEST(MaskCommand, WritesThePairAndShowsFileNamesWhileTheWindowIsOpen) {
  TempDir f{"cmd"};
  fs::copy_file(kFixturePdf / "kisiler.pdf", f.path() / "kira.pdf");
  FakeUi ui;
  run_masking(f.str("kira.pdf"), ui, resource_dir_with(f.path() / "r", kTinyModel));
  EXPECT_THAT(ui.events, ElementsAre(kMaskOpen,
                                     "info|Başarılı|Maskeleme işlemi tamamlandı!\n\nMaskeli PDF: "
                                     "kira_masked.pdf\nMetadata JSON: kira_metadata.json",
                                     "close"));
  EXPECT_GT(ui.keep_alive_calls, 5);
  EXPECT_EQ(f.entries(),
            (std::vector<std::string>{"kira.pdf", "kira_masked.pdf", "kira_metadata.json", "r"}));
  EXPECT_THAT(read_file(f.path() / "kira_metadata.json"),
              StartsWith("{\n  \"document_id\": \"KIRA\",\n"));
  const std::u32string masked = pdf::extract_pdf_text(f.path() / "kira_masked.pdf");
  EXPECT_NE(masked.find(U"[KISI_001]"), std::u32string::npos);
  EXPECT_EQ(masked.find(U"Ayşe"), std::u32string::npos);
  EXPECT_EQ(masked.find(U"0532"), std::u32string::npos);
}

TEST(MaskCommand, NothingAtThePathShowsOnlyTheNotFoundBox) {
  TempDir f{"cmd"};
  FakeUi ui;
  const std::string relative = "yok/../yok.pdf";
  run_masking(relative, ui, resource_dir_with(f.path() / "r", kTinyModel));
  EXPECT_THAT(ui.events, ElementsAre("error|Hata|'yok/../yok.pdf' bulunamadı!"));
}

TEST(MaskCommand, AMaskedPdfIsRefusedAndNothingIsReadOrWritten) {
  TempDir f{"cmd"};
  write_file(f.path() / "Rapor_MASKED.PDF", "eski maskeli");
  write_file(f.path() / "Rapor_metadata.json", "eski anahtar");
  FakeUi ui;
  run_masking(f.str("Rapor_MASKED.PDF"), ui, f.path() / "no-resources");
  EXPECT_THAT(ui.events,
              ElementsAre("error|Hata|'Rapor_MASKED.PDF' zaten maskelenmiş bir dosya.\n\n"
                          "Maskelemek için orijinal dosyayı seçin:\nRapor.pdf"));
  EXPECT_EQ(read_file(f.path() / "Rapor_metadata.json"), "eski anahtar");
  EXPECT_EQ(f.entries(), (std::vector<std::string>{"Rapor_MASKED.PDF", "Rapor_metadata.json"}));
}

// Failures after the window opened: the error box names the original
// failure, the log lies beside the input, the earlier pair stays.
TEST(MaskCommand, AFailureKeepsTheEarlierPairAndWritesTheLog) {
  TempDir f{"cmd"};
  fs::copy_file(kFixturePdf / "kisiler.pdf", f.path() / "kira.pdf");
  write_file(f.path() / "kira_masked.pdf", "eski maskeli");
  write_file(f.path() / "kira_metadata.json", "eski anahtar");
  write_file(f.path() / "korvelin_error.log", std::string(5000, 'x'));  // replaced whole
  FakeUi ui;
  run_masking(f.str("kira.pdf"), ui, resource_dir_with(f.path() / "r", fs::path()));
  ASSERT_EQ(ui.events.size(), 3u);
  EXPECT_EQ(ui.events[0], kMaskOpen);
  const fs::path log = fs::absolute(f.path()).lexically_normal() / "korvelin_error.log";
  EXPECT_THAT(ui.events[1], StartsWith("error|Hata|İşlem sırasında hata oluştu:\n"));
  EXPECT_THAT(ui.events[1], ::testing::EndsWith("\n\nAyrıntılı hata kaydı:\n" + log.string()));
  EXPECT_EQ(ui.events[2], "close");
  EXPECT_EQ(read_file(f.path() / "kira_masked.pdf"), "eski maskeli");
  EXPECT_EQ(read_file(f.path() / "kira_metadata.json"), "eski anahtar");
  const std::string report = read_file(log);
  EXPECT_THAT(report, HasSubstr("load_model_bundle"));
  EXPECT_THAT(report, HasSubstr("Dosya: " + f.str("kira.pdf")));
  EXPECT_LT(report.size(), 5000u);
  EXPECT_EQ(f.entries(),
            (std::vector<std::string>{"kira.pdf", "kira_masked.pdf", "kira_metadata.json",
                                      "korvelin_error.log", "r"}));
}

// A scan without a text layer gives no text: a warning in place of the
// success box, no outputs, no log, and an earlier pair left as it was.
TEST(MaskCommand, AScanWithoutTextWarnsAndWritesNothing) {
  TempDir f{"cmd"};
  fs::copy_file(kFixturePdf / "taranmis_uc_sayfa.pdf", f.path() / "kira.pdf");
  write_file(f.path() / "kira_masked.pdf", "eski maskeli");
  write_file(f.path() / "kira_metadata.json", "eski anahtar");
  FakeUi ui;
  run_masking(f.str("kira.pdf"), ui, resource_dir_with(f.path() / "r", kTinyModel));
  ASSERT_EQ(ui.events.size(), 3u);
  EXPECT_EQ(ui.events[0], kMaskOpen);
  EXPECT_THAT(ui.events[1], StartsWith("warning|Uyarı|PDF'te okunabilir metin yok; hiçbir dosya "
                                       "yazılmadı.\n\n"));
  EXPECT_EQ(ui.events[2], "close");
  EXPECT_EQ(read_file(f.path() / "kira_masked.pdf"), "eski maskeli");
  EXPECT_EQ(read_file(f.path() / "kira_metadata.json"), "eski anahtar");
  EXPECT_EQ(f.entries(),
            (std::vector<std::string>{"kira.pdf", "kira_masked.pdf", "kira_metadata.json", "r"}));
}

// Reads every page image as one line, and holds each until the progress
// window has named a page being read, so that the test does not hang on how
// fast pages are read. A window that never names one lets the pages go after
// a minute, and the test fails on what the window showed.
class HeldPageReader final : public pdf::PageImageReader {
 public:
  struct Gate {
    std::mutex mutex;
    std::condition_variable named;
    bool open = false;
  };
  explicit HeldPageReader(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  std::string read(const pdf::PageImage&) override {
    std::unique_lock lock(gate_->mutex);
    gate_->named.wait_for(lock, std::chrono::minutes(1), [this] { return gate_->open; });
    return "Kiracı Ayşe Yıldız\n";
  }

 private:
  std::shared_ptr<Gate> gate_;
};

// While a scan's pages are read, the window names the page being read, and
// then shows its own message again; the box names the pages read.
TEST(MaskCommand, TheWindowNamesTheScannedPageBeingRead) {
  TempDir f{"cmd"};
  write_file(f.path() / "kira.pdf",
             test_support::scanned_pdf(read_file(kFixturePdf / "kisiler.pdf"), 150));
  const auto gate = std::make_shared<HeldPageReader::Gate>();
  FakeUi ui;
  ui.on_message = [&gate](const std::string& message) {
    if (!message.starts_with("Taranmış sayfa okunuyor: "))
      return;
    std::lock_guard lock(gate->mutex);
    gate->open = true;
    gate->named.notify_all();
  };
  const ScanReadingMaker held = [&gate](const fs::path&, unsigned threads) {
    pdf::ScanReading scans;
    scans.threads = threads;
    scans.textless = textless;
    scans.open_reader = [gate] { return std::make_unique<HeldPageReader>(gate); };
    return scans;
  };
  run_masking_with(f.str("kira.pdf"), ui, resource_dir_with(f.path() / "r", kTinyModel), held);
  const std::string open = kMaskOpen;
  const std::string own = "message|" + open.substr(open.find('|', 5) + 1);
  std::vector<std::string> messages;
  for (const std::string& event : ui.events)
    if (event.starts_with("message|"))
      messages.push_back(event);
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], "message|Taranmış sayfa okunuyor: 1 / 2");
  for (std::size_t i = 1; i + 1 < messages.size(); ++i)
    EXPECT_EQ(messages[i], "message|Taranmış sayfa okunuyor: 2 / 2");
  EXPECT_EQ(messages.back(), own);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_THAT(ui.boxes[0].text, HasSubstr("\n\nMetin tanıma (OCR) ile okunan sayfalar: 1, 2\n"));
  EXPECT_EQ(ui.events.back(), "close");
}

// A folder is no PDF, and a FIFO or a device would block the reader for
// ever: each is refused at once, before the window, the model or a log.
TEST(MaskCommand, AnythingButARegularFileIsRefusedAtOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and /dev/zero are Linux's";
#else
  TempDir f{"cmd"};
  fs::create_directory(f.path() / "belgeler.pdf");
  ASSERT_EQ(::mkfifo((f.path() / "boru.pdf").c_str(), 0600), 0);
  for (const std::string& path :
       {f.str("belgeler.pdf"), f.str("boru.pdf"), std::string("/dev/zero")}) {
    FakeUi ui;
    run_masking(path, ui,
                resource_dir_with(f.path() / "r" / fs::path(path).filename(), kTinyModel));
    EXPECT_THAT(ui.events, ElementsAre("error|Hata|'" + path +
                                       "' bir dosya değil (bir klasör, FIFO ya da aygıt).\n\n"
                                       "Lütfen bir PDF dosyası seçin."));
  }
  EXPECT_EQ(f.entries(), (std::vector<std::string>{"belgeler.pdf", "boru.pdf", "r"}));
#endif
}

// Extraction runs beside the model's load and the classification, yet of
// several failures the one reported is the one the steps in order meet
// first: the load before the extraction, the extraction (even of a page far
// behind the chunks already classified) before the classification.
TEST(MaskCommand, OfSeveralFailuresTheFirstInStepOrderIsReported) {
  TempDir f{"cmd"};
  std::u32string text;
  for (int line = 0; line < 40 * 55; ++line)
    text += U"Ali Veli ile Ayşe Yıldız Acme Holding adına İzmir'de buluştu.\n";
  text.pop_back();  // 40 full pages and no empty line that would open another
  write_file(f.path() / "kirik.pdf", test_support::pdf_with_missing_pages(text));
  write_file(f.path() / "metin.pdf", "Bu bir PDF değil.\n");
  fs::copy_file(kFixturePdf / "kisiler.pdf", f.path() / "kira.pdf");
  // A model whose label table fails the first classified position.
  const fs::path no_labels = f.path() / "etiketsiz";
  fs::create_directories(no_labels);
  for (const char* name : {"tokenizer.json", "model_merged.onnx"})
    test_support::link_or_copy(kTinyModel / name, no_labels / name);
  write_file(no_labels / "config.json", R"({"id2label": ["O", "B-PER"]})");

  const struct {
    const char* pdf;
    fs::path model;
    const char* step;
    const char* origin;   // the start of the box's "kind: message", in Turkish
    const char* library;  // the library's own text, kept in the log only
  } cases[] = {
      {"kirik.pdf", fs::path(), "load_model_bundle", "ModelFolderError: Model klasörü",
       "FileNotFoundError: model folder not found"},
      {"metin.pdf", fs::path(), "load_model_bundle", "ModelFolderError: Model klasörü",
       "FileNotFoundError: model folder not found"},
      {"kirik.pdf", kTinyModel, "extract_pdf_text", "PdfReadError: 'kirik.pdf' bir PDF",
       "FzErrorGeneric: cannot find page 41"},
      {"kirik.pdf", no_labels, "extract_pdf_text", "PdfReadError: 'kirik.pdf' bir PDF",
       "FzErrorGeneric: cannot find page 41"},
      {"kira.pdf", no_labels, "get_draft_entities_onnx", "ModelRunError: Model metni",
       "TypeError: id2label"},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pdf) + " with " + c.model.filename().string());
    FakeUi ui;
    run_masking(f.str(c.pdf), ui,
                resource_dir_with(f.path() / ("r" + std::to_string(run++)), c.model));
    ASSERT_EQ(ui.events.size(), 3u);
    EXPECT_THAT(ui.events[1],
                StartsWith(std::string("error|Hata|İşlem sırasında hata oluştu:\n") + c.origin));
    EXPECT_THAT(ui.events[1], Not(HasSubstr(c.library)));
    const std::string report = read_file(f.path() / "korvelin_error.log");
    EXPECT_THAT(report, HasSubstr(c.library));
    for (const char* step : {"load_model_bundle", "extract_pdf_text", "get_draft_entities_onnx"}) {
      EXPECT_EQ(report.find(std::string("-> ") + step + "\n") != std::string::npos,
                std::string(step) == c.step)
          << step;
    }
    EXPECT_FALSE(fs::exists(f.path() / "kirik_masked.pdf"));
    EXPECT_FALSE(fs::exists(f.path() / "kira_masked.pdf"));
  }
}

// ---- pieces ----

TEST(MaskedPdfPath, IsTheInputWhoseBaseLostMasked) {
  EXPECT_TRUE(is_masked_pdf_path("rapor_masked.pdf"));
  EXPECT_TRUE(is_masked_pdf_path("C:\\Belgeler\\RAPOR_MASKED.PDF"));
  EXPECT_TRUE(is_masked_pdf_path("rapor_masked"));
  EXPECT_TRUE(is_masked_pdf_path("x_masked_masked.pdf"));
  EXPECT_FALSE(is_masked_pdf_path("rapor.pdf"));
  EXPECT_FALSE(is_masked_pdf_path("rapor_unmasked.pdf"));
  EXPECT_FALSE(is_masked_pdf_path("masked.pdf"));
  EXPECT_FALSE(is_masked_pdf_path("dir_masked/rapor.pdf"));
  EXPECT_FALSE(is_masked_pdf_path(".pdf"));
}

TEST(ErrorLogPath, IsAbsoluteWithDotsResolved) {
  const fs::path cwd = fs::current_path();
  EXPECT_EQ(error_log_path("rapor.pdf"), cwd / "korvelin_error.log");
  EXPECT_EQ(error_log_path("a/./b/../rapor.pdf"), cwd / "a" / "korvelin_error.log");
#ifndef _WIN32  // a path from the root of the current drive is not absolute there
  EXPECT_EQ(error_log_path("/tmp/x/rapor.pdf"), fs::path("/tmp/x/korvelin_error.log"));
#endif
  EXPECT_EQ(error_log_path("./rapor.pdf"), cwd / "korvelin_error.log");
}

// The log names the failure as the box does, then every level it crossed
// from the command down: steps and contexts by their text, the rest by kind
// and message.
TEST(FailureReport, NamesTheFailureAndListsTheChainFromTheCommandDown) {
  const std::vector<FailureLevel> chain = {{"Stage", "load_model_bundle"},
                                           {"Context", "/m/config.json"},
                                           {"JSONDecodeError", "parse error"}};
  const std::string report = failure_report("x.pdf", chain, "2024-01-01T00:00:00Z");
  EXPECT_EQ(report,
            "Korvelin hata kaydı: maskeleme başarısız oldu\n"
            "Zaman: 2024-01-01T00:00:00Z\n"
            "Dosya: x.pdf\n"
            "\n"
            "Hata türü: JSONDecodeError\n"
            "Hata iletisi: /m/config.json: parse error\n"
            "\n"
            "Hatanın geçtiği çağrılar (komuttan hatanın oluştuğu yere):\n"
            "  run_masking\n"
            "    -> load_model_bundle\n"
            "      -> /m/config.json\n"
            "        -> JSONDecodeError: parse error\n");
}

// ---- the unmask command ----

class UnmaskCommand : public ::testing::Test {
 protected:
  TempDir f{"cmd"};
  FakeUi ui;
  void masked_pdf(std::u32string_view text) {
    pdf::create_text_pdf(f.path() / "k_masked.pdf", text, std::nullopt);
  }
  std::u32string unmasked() { return pdf::extract_pdf_text(f.path() / "k_unmasked.pdf"); }
};

constexpr const char* kUnmaskOpen =
    "open|Geri Yükleniyor|Metin orijinal haline çevriliyor, lütfen bekleyin...";

TEST_F(UnmaskCommand, RestoresByTheValueRuleInListOrder) {
  masked_pdf(
      U"[KISI_001] [KISI_002] [KISI_003] [KISI_004] [TARIH_001] [EPOSTA_001] [X_001] [Y_001]");
  write_file(f.path() / "k_metadata.json", R"({
  "entities": [
    {"mask": "[KISI_001]", "canonical_value": "Ayşe Yıldız", "value": "yok"},
    {"mask": "[KISI_002]", "canonical_value": "", "value": "boş değil"},
    {"mask": "[KISI_003]", "canonical_value": null, "value": "null"},
    {"mask": "[KISI_004]", "canonical_value": "   "},
    {"mask": "", "canonical_value": "maskesiz"},
    {"canonical_value": "maskesiz"},
    {"mask": 7, "canonical_value": "sayı"},
    {"mask": "[X_001]", "canonical_value": 7},
    {"mask": "[Y_001]", "canonical_value": "[KISI_001]'e dönüşür [TARIH_001]"}
  ],
  "date_entities": [{"mask": "[TARIH_001]", "canonical_value": "12.03.2024"},
                    {"mask": "[TARIH_001]", "canonical_value": "ikinci"}],
  "indirect_identifiers": [{"mask": "[EPOSTA_001]", "value": "a@b.com"}]
})");
  run_unmasking(f.str("k.pdf"), ui);
  // Codes left in the text and the records passed over make it a warning.
  EXPECT_THAT(ui.events,
              ElementsAre(kUnmaskOpen,
                          "warning|Uyarı|Kimlikler geri yüklendi, ancak bazıları geri "
                          "yüklenemedi.\n\nOluşturulan dosya:\nk_unmasked.pdf\n\n"
                          "Geri yüklenemeyen kodlar: [KISI_002], [KISI_003], [KISI_004], "
                          "[X_001]\n\nMaskesi veya değeri geçersiz olduğu için atlanan "
                          "kayıtlar: entities[4], entities[5], entities[6], entities[7]",
                          "close"));
  // [Y_001] is an entity: what its value brings is put in as it is, never
  // replaced again.
  EXPECT_EQ(unmasked(),
            U"Ayşe Yıldız [KISI_002] [KISI_003] [KISI_004] 12.03.2024 a@b.com [X_001] "
            U"[KISI_001]'e dönüşür [TARIH_001]\n\n\n");
}

TEST_F(UnmaskCommand, WithoutAMaskedPdfTheGivenFileIsRead) {
  pdf::create_text_pdf(f.path() / "k.pdf", U"düz metin [KISI_001]", std::nullopt);
  write_file(f.path() / "k_metadata.json",
             R"({"entities": [{"mask": "[KISI_001]", "canonical_value": "Ali"}]})");
  run_unmasking(f.str("k.pdf"), ui);
  EXPECT_EQ(unmasked(), U"düz metin Ali\n\n\n");
}

TEST_F(UnmaskCommand, NoMetadataGivesAWarningWithoutAWindow) {
  masked_pdf(U"x");
  run_unmasking(f.str("k_unmasked.pdf"), ui);
  EXPECT_THAT(ui.events, ElementsAre("warning|Hata|Geri yükleme işlemi için JSON dosyası "
                                     "bulunamadı!\n(k_unmasked_metadata.json)"));
}

TEST_F(UnmaskCommand, FailuresPrintTheMessageAndShowItWithoutTheKind) {
  const struct {
    const char* metadata;
    bool with_pdf;
    const char* message_part;
  } cases[] = {
      {"\xEF\xBB\xBF{}", true, "'k_metadata.json' okunamadı: dosya bozuk"},
      {"{\"entities\": 5}", true, "'k_metadata.json' okunamadı: dosya bozuk"},
      {"[]", true, "'k_metadata.json' okunamadı: dosya bozuk"},
      {"{}", false, "'k.pdf' bulunamadı"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metadata);
    fs::remove(f.path() / "k_masked.pdf");
    if (c.with_pdf)
      masked_pdf(U"[KISI_001]");
    write_file(f.path() / "k_unmasked.pdf", "eski");
    write_file(f.path() / "k_metadata.json", c.metadata);
    ui.events.clear();
    ::testing::internal::CaptureStdout();
    run_unmasking(f.str("k.pdf"), ui);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(ui.events.size(), 3u);
    EXPECT_EQ(ui.events[0], kUnmaskOpen);
    EXPECT_EQ(ui.events[1],
              "error|Hata|Geri yükleme sırasında hata oluştu:\n" + out.substr(0, out.size() - 1));
    EXPECT_THAT(out, HasSubstr(c.message_part));
    EXPECT_EQ(ui.events[2], "close");
    EXPECT_EQ(read_file(f.path() / "k_unmasked.pdf"), "eski");
  }
  EXPECT_EQ(f.entries(), (std::vector<std::string>{"k_metadata.json", "k_unmasked.pdf"}));
}

}  // namespace
}  // namespace korvelin::commands
