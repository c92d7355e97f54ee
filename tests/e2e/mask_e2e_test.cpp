// The mask and unmask commands through the built program, console backend,
// with the tiny fixture model. The program runs from a copy laid out like
// the development layout (program, runtime and model folder side by side),
// so each test chooses the model folder it runs with.
//
// KORVELIN_UPDATE_GOLDEN=1 rewrites the expected files from this run.
#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pdf/text_in.h"
#include "pdf/text_out.h"
#include "platform/files.h"
#include "support/hostile_pdf.h"
#include "support/run_program.h"
#include "support/scan_pdf.h"
#include "support/temp_dir.h"
#include "support/utf8.h"

namespace korvelin::e2e {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::utf8;
using test_support::write_file;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const fs::path kSource = KORVELIN_SOURCE_DIR;
const fs::path kBinary = KORVELIN_BINARY_DIR;
const fs::path kPdfFixtures = kSource / "tests" / "fixtures" / "pdf";
const fs::path kModels = kSource / "tests" / "fixtures" / "models";
#ifdef _WIN32
const char* const kRuntimeFile = "onnxruntime.dll";
#else
const char* const kRuntimeFile = "libonnxruntime.so.1";
#endif

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> n;
  for (const auto& e : fs::directory_iterator(dir))
    n.push_back(e.path().filename().string());
  std::sort(n.begin(), n.end());
  return n;
}

using ProgramResult = ProgramRun;

// Runs `argv` in `cwd` without a display (so the console backend answers);
// `extra_env` are NAME=VALUE entries that take the place of the variables
// of those names.
ProgramResult run(const std::vector<std::string>& args, const fs::path& cwd,
                  const std::vector<std::string>& extra_env = {}) {
  const std::vector<std::string> env = console_environment(extra_env);
  try {
    ProgramResult r = run_argv(args, env, cwd);
#ifdef _WIN32
    // ONNX Runtime's probe for graphics adapters says this on Wine, which has
    // no DXGI; it is not the program's output.
    const std::string wine_note = "Failed to create DXGI factory.\r\n";
    for (std::size_t at; (at = r.err.find(wine_note)) != std::string::npos;)
      r.err.erase(at, wine_note.size());
#endif
    return r;
  } catch (const std::runtime_error& e) {
    ADD_FAILURE() << e.what();
    return {};
  }
}

class MaskE2e : public ::testing::Test {
 protected:
  static fs::path root_;

  // A copy of the program with the runtime beside it and, when `model` is
  // given, that folder as benim_modelim; `config` replaces its config.json.
  static fs::path app(const std::string& name, const fs::path& model, const fs::path& config = {}) {
    const fs::path dir = root_ / name;
    if (fs::exists(dir / kProgramFile))
      return dir / kProgramFile;
    fs::create_directories(dir);
    // A hard link where the file system allows it: the program is large.
    std::error_code ec;
    fs::create_hard_link(kBinary / kProgramFile, dir / kProgramFile, ec);
    if (ec)
      fs::copy_file(kBinary / kProgramFile, dir / kProgramFile);
    fs::copy_file(kBinary / kRuntimeFile, dir / kRuntimeFile);
    if (!model.empty()) {
      fs::copy(model, dir / "benim_modelim", fs::copy_options::recursive);
      if (!config.empty())
        fs::copy_file(config, dir / "benim_modelim" / "config.json",
                      fs::copy_options::overwrite_existing);
    }
    fs::permissions(root_, fs::perms::all, fs::perm_options::add);
    return dir / kProgramFile;
  }
  static fs::path tiny_app() { return app("tiny", kModels / "tiny"); }

  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() /
            ("korvelin-mask-e2e-" + std::to_string(test_support::process_id()));
    fs::create_directories(root_);
  }
  static void TearDownTestSuite() {
    // Wine may hold on to a program file a moment after the program ended.
    std::error_code ec;
    for (int attempt = 0;
         attempt < 100 && fs::remove_all(root_, ec) == static_cast<std::uintmax_t>(-1); ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  void SetUp() override {
    work_ = root_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(work_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(work_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& e : fs::recursive_directory_iterator(work_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(work_, ec);
  }

  // `mask` on `pdf` as kira.pdf, alone in the folder `folder` of the test's
  // own: the folder then shows what the run wrote.
  ProgramResult mask_alone(const std::string& folder, const std::string& pdf) {
    const fs::path dir = work_ / folder;
    fs::create_directories(dir);
    write_file(dir / "kira.pdf", pdf);
    return run({tiny_app().string(), "mask", "kira.pdf"}, dir);
  }

  fs::path work_;
};

fs::path MaskE2e::root_;

bool update_golden() {
  const char* v = std::getenv("KORVELIN_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

void expect_golden(const std::string& actual, const fs::path& golden) {
  if (update_golden())
    write_file(golden, actual);
  EXPECT_EQ(actual, read_file(golden)) << golden;
}

std::string box(const std::string& kind, const std::string& title, const std::string& text) {
  return "== " + kind + ": " + title + "\n" + text + "\n==\n";
}

// The fixed patterns alone (the identifier detectors switched off) give the
// golden outputs byte for byte.
TEST_F(MaskE2e, MaskWritesTheExpectedPairAndUnmaskRestoresEveryEntity) {
  fs::copy_file(kPdfFixtures / "kisiler.pdf", work_ / "kira.pdf");
  const ProgramResult mask =
      run({tiny_app().string(), "mask", "kira.pdf"}, work_, {"KORVELIN_EXTRA_IDENTIFIERS=0"});
  EXPECT_EQ(mask.status, 0);
  EXPECT_EQ(mask.out, "");
  EXPECT_EQ(mask.err, ".. AI İçin Hazırlanıyor\n" +
                          box("info", "Başarılı",
                              "Maskeleme işlemi tamamlandı!\n\nMaskeli PDF: kira_masked.pdf\n"
                              "Metadata JSON: kira_metadata.json"));
  EXPECT_EQ(names_in(work_),
            (std::vector<std::string>{"kira.pdf", "kira_masked.pdf", "kira_metadata.json"}));
  expect_golden(read_file(work_ / "kira_metadata.json"), kPdfFixtures / "kisiler.metadata.json");
  const std::string masked = utf8(pdf::extract_pdf_text(work_ / "kira_masked.pdf"));
  expect_golden(masked, kPdfFixtures / "kisiler.masked.txt");

  // Started on the masked PDF, like the context menu allows.
  const ProgramResult unmask =
      run({tiny_app().string(), "unmask", (work_ / "kira_masked.pdf").string()}, work_);
  EXPECT_EQ(unmask.status, 0);
  EXPECT_EQ(unmask.out, "");
  EXPECT_EQ(unmask.err, ".. Geri Yükleniyor\n" +
                            box("info", "Başarılı",
                                "Kimlikler başarıyla geri yüklendi!\n\nOluşturulan dosya:\n"
                                "kira_unmasked.pdf"));
  const std::string restored = utf8(pdf::extract_pdf_text(work_ / "kira_unmasked.pdf"));
  expect_golden(restored, kPdfFixtures / "kisiler.unmasked.txt");
  // No code is left, and every entity of the metadata document is back.
  EXPECT_EQ(restored.find('['), std::string::npos) << restored;
  for (const char* value : {"Ayşe Yıldız", "Acme Holding", "ayse.yildiz@ornek.com.tr",
                            "0532 123 45 67", "+90 544 765 43 21", "12.03.2024", "5 Mayıs 2024",
                            "Mehmet", "Ankara", "İzmir", "Sok. No: 5"})
    EXPECT_THAT(restored, HasSubstr(value));
  EXPECT_EQ(names_in(work_), (std::vector<std::string>{"kira.pdf", "kira_masked.pdf",
                                                       "kira_metadata.json", "kira_unmasked.pdf"}));
  // The restored PDF holds every identity, as the metadata document does.
#ifndef _WIN32  // no mode bits on Windows: its access list is the owner's alone
  for (const char* name : {"kira_metadata.json", "kira_unmasked.pdf"})
    EXPECT_EQ(fs::status(work_ / name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << name;
#endif
}

// The restored text of `dir`'s pair holds every name and no code: the
// masked PDF and the metadata document come from one run.
void expect_a_whole_pair(const fs::path& app, const fs::path& dir) {
  const ProgramResult unmask = run({app.string(), "unmask", (dir / "kira.pdf").string()}, dir);
  ASSERT_THAT(unmask.err, HasSubstr("== info: Başarılı\n")) << unmask.err;
  const std::string restored = utf8(pdf::extract_pdf_text(dir / "kira_unmasked.pdf"));
  EXPECT_EQ(restored.find('['), std::string::npos) << restored;
  EXPECT_THAT(restored, HasSubstr("Ayşe Yıldız"));
}

const std::vector<std::string> kWholeFolder = {"kira.pdf", "kira_masked.pdf", "kira_metadata.json",
                                               "kira_unmasked.pdf"};

// A run killed at any rename of the pair's commit: the next job finds the
// pair whole again (the earlier one, or the new one once both were in
// place), and no temporary file of the base is left, however the run ended.
TEST_F(MaskE2e, KilledAtEachRenameTheNextJobFindsAWholePairAndLeavesNoTemporary) {
#ifdef _WIN32
  GTEST_SKIP() << "the crash points end the program with SIGKILL, which is Linux's";
#else
  for (const char* point : {"commit:aside-second", "commit:aside-first", "commit:first",
                            "commit:second", "commit:removed-aside", "unmask:staged"}) {
    SCOPED_TRACE(point);
    const fs::path dir = work_ / std::string(point).replace(6, 1, "_");
    fs::create_directories(dir);
    fs::copy_file(kPdfFixtures / "kisiler.pdf", dir / "kira.pdf");
    ASSERT_THAT(run({tiny_app().string(), "mask", "kira.pdf"}, dir).err, HasSubstr("Başarılı"));
    const std::string command = std::string(point).starts_with("unmask") ? "unmask" : "mask";
    const ProgramResult killed = run({tiny_app().string(), command, "kira.pdf"}, dir,
                                     {std::string("KORVELIN_CRASH_AT=") + point});
    EXPECT_EQ(killed.status, 128 + SIGKILL);
    EXPECT_GT(names_in(dir).size(), 3u);  // temporaries, moved-aside files
    expect_a_whole_pair(tiny_app(), dir);
    EXPECT_EQ(names_in(dir), kWholeFolder);
    ASSERT_THAT(run({tiny_app().string(), "mask", "kira.pdf"}, dir).err, HasSubstr("Başarılı"));
    EXPECT_EQ(names_in(dir), kWholeFolder);
  }
#endif
}

// Jobs on one base take turns; one that cannot get its turn within a few
// seconds says so and touches nothing.
TEST_F(MaskE2e, JobsOnOneBaseTakeTurnsAndAnotherRunningJobIsSaid) {
  fs::copy_file(kPdfFixtures / "kisiler.pdf", work_ / "kira.pdf");
  {
    const std::string app = tiny_app().string();  // laid out before the threads start
    std::vector<ProgramResult> results(4);
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < results.size(); ++i)
      runs.emplace_back([&, i] {
        results[i] = run({app, i % 2 == 0 ? "mask" : "unmask", "kira.pdf"}, work_);
      });
    for (std::thread& t : runs)
      t.join();
    // Each ran in its turn, or (on a machine so loaded that the turns took
    // longer than the patience) said that another one was running.
    int masked = 0;
    for (const ProgramResult& r : results) {
      const bool done = r.err.find("== info: Başarılı\n") != std::string::npos;
      masked += done && r.err.starts_with(".. AI");
      EXPECT_TRUE(done || r.err.find("başka bir Korvelin işlemi sürüyor") != std::string::npos ||
                  r.err.find("JSON dosyası bulunamadı") != std::string::npos)
          << r.err;
    }
    EXPECT_GE(masked, 1);
    expect_a_whole_pair(tiny_app(), work_);
    EXPECT_EQ(names_in(work_), kWholeFolder);
  }
  const std::string before = read_file(work_ / "kira_metadata.json");
  const std::optional<platform::FileLock> held = platform::FileLock::acquire(
      platform::lock_path_beside(work_ / "kira.pdf"), std::chrono::milliseconds(0));
  ASSERT_TRUE(held.has_value());
  for (const char* command : {"mask", "unmask"}) {
    const ProgramResult r = run({tiny_app().string(), command, "kira_masked.pdf"}, work_);
    if (std::string(command) == "mask")
      continue;  // refused as a masked PDF before it looks for the lock
    EXPECT_EQ(r.err, box("error", "Hata",
                         "Bu dosya üzerinde başka bir Korvelin işlemi sürüyor:\nkira.pdf\n\n"
                         "O işlem bitince tekrar deneyin."));
  }
  const ProgramResult r = run({tiny_app().string(), "mask", "kira.pdf"}, work_);
  EXPECT_EQ(r.err, box("error", "Hata",
                       "Bu dosya üzerinde başka bir Korvelin işlemi sürüyor:\nkira.pdf\n\n"
                       "O işlem bitince tekrar deneyin."));
  EXPECT_EQ(read_file(work_ / "kira_metadata.json"), before);
}

// PDFs that cannot be masked as they are: each gets its box, a Turkish
// sentence of what is wrong, and nothing is written but the log.
TEST_F(MaskE2e, HostilePdfsAreRefusedAndNothingIsWritten) {
  const std::u32string text = U"Kiracı Ayşe Yıldız, kira bedelini İzmir'de öder.\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string box;  // after "İşlem sırasında hata oluştu:\n"
  } cases[] = {
      {"a password", test_support::encrypted_pdf(text, "gizli"),
       "PdfPasswordError: PDF parola korumalı; parolayı kaldırıp tekrar deneyin\n"},
      {"a page of endless text", test_support::pdf_with_overlapping_runs(101, 1000),
       "PdfTooComplexError: PDF çok karmaşık: sayfa 1 sınırı aşıyor"},
      {"no page with readable text",
       pdf::render_text_pdf(test_support::shifted(std::u32string(20, U' ') + text + text + text, 1),
                            std::nullopt),
       "UnreadablePdfError: PDF'in hiçbir sayfasındaki metin okunamıyor"},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = std::to_string(i++);
    const ProgramResult r = mask_alone(folder, c.bytes);
    EXPECT_THAT(r.err, StartsWith(".. AI İçin Hazırlanıyor\n== error: Hata\n"
                                  "İşlem sırasında hata oluştu:\n" +
                                  c.box));
    EXPECT_EQ(names_in(work_ / folder),
              (std::vector<std::string>{"kira.pdf", "korvelin_error.log"}));
  }
}

// A document from which no letter or digit comes (a scan whose images hold
// no text, blank pages, pages of rules) gets a warning in place of the
// success box, and nothing is written: no masked PDF that holds only line
// feeds, no log.
TEST_F(MaskE2e, ADocumentWithoutTextWarnsAndWritesNothing) {
  const std::string no_scan =
      "Sayfalarda ne metin ne de taranmış görüntü var (boş sayfalar ya da yalnızca çizimler). "
      "Metni olan bir PDF seçin ya da belgeyi metni seçilebilen bir PDF olarak kaydedip tekrar "
      "deneyin.";
  const struct {
    const char* name;
    std::string bytes;
    std::string why;
    bool reads_images;  // needs OCR on the machine
  } cases[] = {
      {"a page that an image without text covers",
       test_support::pdf_with_content(test_support::kFullPageImage),
       "Taranmış görüntü sayfaları: 1\nBu sayfalar taranmış görüntü; metin tanıma (OCR) "
       "görüntülerde metin bulamadı.\n\nTaramanın okunaklı olduğunu denetleyin ya da belgeyi "
       "metni seçilebilen bir PDF olarak kaydedip tekrar deneyin.",
       true},
      {"three pages with small images", read_file(kPdfFixtures / "taranmis_uc_sayfa.pdf"), no_scan,
       false},
      {"blank pages", pdf::render_text_pdf(std::u32string(70, U'\n'), std::nullopt), no_scan,
       false},
      {"rules only", pdf::render_text_pdf(U"------------\n* * *\n", std::nullopt), no_scan, false},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
#ifdef _WIN32
    if (c.reads_images)
      continue;  // no Tesseract beside the Windows build's tests
#endif
    const std::string folder = std::to_string(i++);
    const ProgramResult r = mask_alone(folder, c.bytes);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, ".. AI İçin Hazırlanıyor\n" +
                         box("warning", "Uyarı",
                             "PDF'te okunabilir metin yok; hiçbir dosya yazılmadı.\n\n" + c.why));
    EXPECT_EQ(names_in(work_ / folder), (std::vector<std::string>{"kira.pdf"}));
  }
}

// Without OCR language data a scan is not read: the warning says so and
// what to do, and nothing is written.
TEST_F(MaskE2e, AScanWithoutOcrDataWarnsAndWritesNothing) {
  const fs::path empty = work_ / "bos_tessdata";
  fs::create_directories(empty);
  fs::create_directories(work_ / "belge");
  write_file(work_ / "belge" / "kira.pdf",
             test_support::scanned_pdf(read_file(kPdfFixtures / "kisiler.pdf"), 100));
  const ProgramResult r = run({tiny_app().string(), "mask", "kira.pdf"}, work_ / "belge",
                              {"TESSDATA_PREFIX=" + empty.string()});
  EXPECT_EQ(r.err,
            ".. AI İçin Hazırlanıyor\n" +
                box("warning", "Uyarı",
                    "PDF'te okunabilir metin yok; hiçbir dosya yazılmadı.\n\nTaranmış görüntü "
                    "sayfaları: 1, 2\nBu sayfalar taranmış görüntü; metin tanıma (OCR) "
                    "yapılamadı: Türkçe OCR dil verisi (tur.traineddata) bulunamadı; aranan "
                    "klasörler: " +
                        (tiny_app().parent_path() / "tessdata").string() + ", " + empty.string() +
                        ".\n\nTesseract OCR'ı Türkçe dil verisiyle kurun (Debian'da "
                        "tesseract-ocr-tur paketi) ya da belgeyi metni seçilebilen bir PDF "
                        "olarak kaydedip tekrar deneyin."));
  EXPECT_EQ(names_in(work_ / "belge"), (std::vector<std::string>{"kira.pdf"}));
}

// A Tesseract that does not load keeps scans from being read, and nothing
// else: it is loaded only for the first scanned page.
TEST_F(MaskE2e, ATesseractThatDoesNotLoadOnlyKeepsScansFromBeingRead) {
  const fs::path program = app("broken_ocr", kModels / "tiny");
#ifdef _WIN32
  const char* const library = "libtesseract-5.dll";
#else
  const char* const library = "libtesseract.so.5";
#endif
  write_file(program.parent_path() / library, "not a library");
  fs::create_directories(program.parent_path() / "tessdata");
  write_file(program.parent_path() / "tessdata" / "tur.traineddata", "x");
  fs::create_directories(work_ / "metin");
  fs::copy_file(kPdfFixtures / "kisiler.pdf", work_ / "metin" / "kira.pdf");
  const ProgramResult text = run({program.string(), "mask", "kira.pdf"}, work_ / "metin");
  EXPECT_EQ(text.err, ".. AI İçin Hazırlanıyor\n" +
                          box("info", "Başarılı",
                              "Maskeleme işlemi tamamlandı!\n\nMaskeli PDF: kira_masked.pdf\n"
                              "Metadata JSON: kira_metadata.json"));
  fs::create_directories(work_ / "tarama");
  write_file(work_ / "tarama" / "kira.pdf",
             test_support::scanned_pdf(read_file(kPdfFixtures / "kisiler.pdf"), 100));
  const ProgramResult scan = run({program.string(), "mask", "kira.pdf"}, work_ / "tarama");
  EXPECT_THAT(scan.err, StartsWith(".. AI İçin Hazırlanıyor\n== warning: Uyarı\nPDF'te okunabilir "
                                   "metin yok; hiçbir dosya yazılmadı.\n\nTaranmış görüntü "
                                   "sayfaları: 1, 2\nBu sayfalar taranmış görüntü; metin tanıma "
                                   "(OCR) yapılamadı: Tesseract OCR kitaplığı yüklenemedi ("));
  EXPECT_EQ(names_in(work_ / "tarama"), (std::vector<std::string>{"kira.pdf"}));
}

// A scan is read, and masked into a text PDF whose codes stand for its
// names, phone numbers, dates and e-mail address; unmask brings them back.
TEST_F(MaskE2e, AScanIsMaskedIntoATextPdfWhoseCodesCoverItsEntities) {
#ifdef _WIN32
  GTEST_SKIP() << "no Tesseract beside the Windows build's tests";
#else
  write_file(work_ / "kira.pdf",
             test_support::scanned_pdf(read_file(kPdfFixtures / "kisiler.pdf"), 300));
  ASSERT_EQ(pdf::extract_pdf_text(work_ / "kira.pdf"), U"\n\n");
  const ProgramResult mask = run({tiny_app().string(), "mask", "kira.pdf"}, work_);
  EXPECT_EQ(mask.err, ".. AI İçin Hazırlanıyor\n" +
                          box("info", "Başarılı",
                              "Maskeleme işlemi tamamlandı!\n\nMaskeli PDF: kira_masked.pdf\n"
                              "Metadata JSON: kira_metadata.json\n\nMetin tanıma (OCR) ile okunan "
                              "sayfalar: 1, 2\nTanıma hatalı olabilir; maskeli PDF'i paylaşmadan "
                              "önce kontrol edin."));
  const std::string masked = utf8(pdf::extract_pdf_text(work_ / "kira_masked.pdf"));
  const std::string metadata = read_file(work_ / "kira_metadata.json");
  for (const char* code : {"[KISI_001]", "[TELEFON_001]", "[TARIH_001]", "[EPOSTA_001]"})
    EXPECT_THAT(masked, HasSubstr(code));
  for (const char* value : {"Ayşe Yıldız", "ayse.yildiz@ornek.com.tr", "0532 123 45 67",
                            "+90 544 765 43 21", "12.03.2024", "5 Mayıs 2024"}) {
    EXPECT_THAT(masked, Not(HasSubstr(value)));
    EXPECT_THAT(metadata, HasSubstr(value));
  }
  const ProgramResult unmask = run({tiny_app().string(), "unmask", "kira.pdf"}, work_);
  EXPECT_THAT(unmask.err, HasSubstr("== info: Başarılı\n"));
  const std::string restored = utf8(pdf::extract_pdf_text(work_ / "kira_unmasked.pdf"));
  EXPECT_THAT(restored, HasSubstr("Kiracı Ayşe Yıldız ile"));
#endif
}

// A PDF of text pages and a scanned page without text masks its text pages
// exactly as it masks them alone, and names the page it could not read.
TEST_F(MaskE2e, AMixedPdfKeepsItsTextPagesAndNamesThePageItCouldNotRead) {
#ifdef _WIN32
  GTEST_SKIP() << "no Tesseract beside the Windows build's tests";
#else
  write_file(work_ / "kira.pdf", test_support::scanned_pdf(
                                     read_file(kPdfFixtures / "kisiler.pdf"), 0, {},
                                     test_support::pdf_with_content(test_support::kFullPageImage)));
  const ProgramResult mask =
      run({tiny_app().string(), "mask", "kira.pdf"}, work_, {"KORVELIN_EXTRA_IDENTIFIERS=0"});
  EXPECT_EQ(mask.err,
            ".. AI İçin Hazırlanıyor\n" +
                box("warning", "Uyarı",
                    "Maskeleme işlemi tamamlandı!\n\nMaskeli PDF: kira_masked.pdf\nMetadata "
                    "JSON: kira_metadata.json\n\nOkunamayan taranmış sayfalar: 3\nBu sayfalar "
                    "taranmış görüntü; metin tanıma (OCR) görüntülerde metin bulamadı. Maskeli "
                    "PDF'e alınmadı; bu sayfaları kendiniz kontrol edin."));
  EXPECT_EQ(read_file(work_ / "kira_metadata.json"),
            read_file(kPdfFixtures / "kisiler.metadata.json"));
  // The scanned page gave only its line feed, which ends the text.
  EXPECT_EQ(utf8(pdf::extract_pdf_text(work_ / "kira_masked.pdf")),
            read_file(kPdfFixtures / "kisiler.masked.txt"));
#endif
}

// Pages whose text is no text are named in the box and left out of the
// masked PDF: what they hold, shifted but readable, is not handed on.
TEST_F(MaskE2e, UnreadablePagesAreNamedAndLeftOut) {
  std::u32string text;
  for (int line = 0; line < 55; ++line)  // the first page's lines
    text += U"Kiracı Ayşe Yıldız, kira bedelini her ay İzmir'de öder.\n";
  text += test_support::shifted(
      U"Kiraya veren Mehmet Demir, Ankara'da oturur ve dairenin "
      U"anahtarını kiracıya teslim eder.\n",
      -29);
  write_file(work_ / "kira.pdf", pdf::render_text_pdf(text, std::nullopt));
  ASSERT_EQ(pdf::extract_pdf_text(work_ / "kira.pdf").find(U"Mehmet"), std::u32string::npos);
  const ProgramResult r = run({tiny_app().string(), "mask", "kira.pdf"}, work_);
  EXPECT_EQ(r.err, ".. AI İçin Hazırlanıyor\n" +
                       box("warning", "Uyarı",
                           "Maskeleme işlemi tamamlandı!\n\nMaskeli PDF: kira_masked.pdf\n"
                           "Metadata JSON: kira_metadata.json\n\nOkunamayan sayfalar: 2\n"
                           "Bu sayfaların metni okunamadı (yazı tiplerinin Unicode eşlemesi yok "
                           "ya da bozuk); maskeli PDF'e alınmadı. Bu sayfaları kendiniz kontrol "
                           "edin."));
  const std::u32string masked = pdf::extract_pdf_text(work_ / "kira_masked.pdf");
  EXPECT_EQ(masked.find(test_support::shifted(U"Mehmet", -29)), std::u32string::npos);
  EXPECT_NE(masked.find(U"kira bedelini"), std::u32string::npos);
}

// A FIFO would block its reader until a writer came, a device would never
// end: at the PDF's or the metadata document's path each is refused at once.
TEST_F(MaskE2e, AFifoOrADeviceIsRefusedAtOnceByEveryCommand) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and /dev/zero are Linux's";
#else
  fs::copy_file(kPdfFixtures / "kisiler.pdf", work_ / "kira.pdf");
  ASSERT_EQ(::mkfifo((work_ / "kira_metadata.json").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((work_ / "boru.pdf").c_str(), 0600), 0);
  write_file(work_ / "boru_metadata.json", "{}");
  const struct {
    const char* command;
    const char* input;
    std::string starts;
  } cases[] = {
      {"mask", "boru.pdf", "== error: Hata\n'boru.pdf' bir dosya değil"},
      {"unmask", "boru.pdf", "== error: Hata\n'boru.pdf' bir dosya değil"},
      {"unmask", "kira.pdf", "== error: Hata\n'kira_metadata.json' bir dosya değil"},
      {"report", "kira.pdf",
       ".. Rapor Hazırlanıyor\n== error: Hata\nRapor oluşturulurken hata oluştu:\n"
       "'kira_metadata.json' bir dosya değil"},
      {"mask", "/dev/zero", "== error: Hata\n'/dev/zero' bir dosya değil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.input);
    const ProgramResult r = run({tiny_app().string(), c.command, c.input}, work_);
    EXPECT_THAT(r.err, StartsWith(c.starts));
  }
#endif
}

// On Linux a backslash is a letter of a file's name: the boxes name the
// whole file.
TEST_F(MaskE2e, ABackslashInALinuxNameIsPartOfTheNameInTheBoxes) {
#ifdef _WIN32
  GTEST_SKIP() << "a backslash separates folders on Windows";
#else
  fs::copy_file(kPdfFixtures / "kisiler.pdf", work_ / "eski\\kira.pdf");
  const ProgramResult r = run({tiny_app().string(), "mask", "eski\\kira.pdf"}, work_);
  EXPECT_EQ(r.err, ".. AI İçin Hazırlanıyor\n" +
                       box("info", "Başarılı",
                           "Maskeleme işlemi tamamlandı!\n\nMaskeli PDF: eski\\kira_masked.pdf\n"
                           "Metadata JSON: eski\\kira_metadata.json"));
#endif
}

// The temporary names do not grow with the outputs' names: a base of 230
// bytes is masked and restored (its temporary names once passed 255).
TEST_F(MaskE2e, ALongLegalNameIsMaskedAndRestored) {
  const std::string base(230, 'k');
  fs::copy_file(kPdfFixtures / "kisiler.pdf", work_ / (base + ".pdf"));
  const ProgramResult mask = run({tiny_app().string(), "mask", base + ".pdf"}, work_);
  EXPECT_THAT(mask.err, HasSubstr("== info: Başarılı\n")) << mask.err;
  const ProgramResult unmask = run({tiny_app().string(), "unmask", base + ".pdf"}, work_);
  EXPECT_THAT(unmask.err, HasSubstr("== info: Başarılı\n")) << unmask.err;
  EXPECT_EQ(names_in(work_).size(), 4u);
}

// With the identifier detectors on (the default), a document holding one of
// each kind they add is masked whole and restored.
TEST_F(MaskE2e, IdentifiersAreMaskedAndRestored) {
  // One value a line, so that the renderer never breaks one.
  const std::vector<std::u32string> values = {
      U"10000000146",      U"TR33 0006 1005 1978 6457 8413 26",
      U"1234567890",       U"0212 555 10 20",
      U"(0216) 555 33 44", U"0 (533) 555 66 77",
      U"444 55 55",        U"+49 30 5555 1234",
      U"2024-05-17",       U"Haziran 2023",
      U"9 Şub 2024",       U"21 Nisan",
      U"7 Dec 2023",       U"Barbaros Mah. Gül Sok. No: 5",
      U"0532 123 45 67",
  };
  const std::vector<std::u32string> labels = {
      U"T.C. Kimlik No: ", U"IBAN: ",   U"VKN: ",     U"İş: ",    U"Ev: ",    U"Cep: ",
      U"Çağrı: ",          U"Berlin: ", U"Başvuru: ", U"Dönem: ", U"Karar: ", U"Duruşma: ",
      U"Letter: ",         U"Adres: ",  U"Yine cep: "};
  std::u32string text = U"DİLEKÇE\n\n";
  for (std::size_t k = 0; k < values.size(); ++k)
    text += labels[k] + values[k] + U"\n";
  text += U"Aynı numara: +90 (532) 123-45-67\n";
  pdf::create_text_pdf(work_ / "dilekce.pdf", text, std::nullopt);

  const ProgramResult mask = run({tiny_app().string(), "mask", "dilekce.pdf"}, work_);
  EXPECT_EQ(mask.status, 0);
  ASSERT_THAT(mask.err, HasSubstr("Maskeleme işlemi tamamlandı!"));
  const std::string metadata = read_file(work_ / "dilekce_metadata.json");
  for (const char* code : {"[KIMLIK_NO_001]", "[IBAN_001]", "[VERGI_NO_001]", "[TELEFON_006]",
                           "[TARIH_005]", "[KURUM_VEYA_ADRES_001]"})
    EXPECT_THAT(metadata, HasSubstr(code));
  const std::string masked = utf8(pdf::extract_pdf_text(work_ / "dilekce_masked.pdf"));
  for (const std::u32string& value : values)
    EXPECT_THAT(masked, ::testing::Not(HasSubstr(utf8(value)))) << masked;
  EXPECT_THAT(masked, ::testing::Not(HasSubstr("Barbaros")));
  // The mobile number in two writings is one entity with one code.
  const std::size_t cep = masked.find("Yine cep: [TELEFON_");
  ASSERT_NE(cep, std::string::npos) << masked;
  const std::size_t code_at = cep + std::string("Yine cep: ").size();
  const std::string code = masked.substr(code_at, masked.find(']', cep) + 1 - code_at);
  EXPECT_THAT(masked, HasSubstr("Aynı numara: " + code)) << masked;

  const ProgramResult unmask = run({tiny_app().string(), "unmask", "dilekce.pdf"}, work_);
  EXPECT_EQ(unmask.status, 0);
  const std::string restored = utf8(pdf::extract_pdf_text(work_ / "dilekce_unmasked.pdf"));
  EXPECT_EQ(restored.find('['), std::string::npos) << restored;
  for (const std::u32string& value : values)
    EXPECT_THAT(restored, HasSubstr(utf8(value))) << restored;

  // The report counts the new kinds among the indirect identifiers: six phone numbers,
  // a kimlik number, an IBAN and a tax number.
  const ProgramResult report = run({tiny_app().string(), "report", "dilekce.pdf"}, work_);
  EXPECT_THAT(report.err, HasSubstr("Tarih                : 5\nDolaylı Bilgiler     : 9\n"))
      << report.err;
}

// Everything below `dir`, as paths relative to it.
std::vector<std::string> tree_of(const fs::path& dir) {
  std::vector<std::string> n;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    n.push_back(fs::relative(e.path(), dir).string());
  std::sort(n.begin(), n.end());
  return n;
}

// The inference runtime keeps usage records of its own unless told not to
// (a log in the temporary folder, a database under the cache folder): a run
// leaves nothing outside its outputs, and nothing of the runtime's on
// standard error.
TEST_F(MaskE2e, ARunLeavesNothingOutsideItsOutputs) {
  const fs::path home = work_ / "home", tmp = work_ / "tmp", docs = work_ / "belgeler";
  for (const fs::path& d : {home, tmp, docs})
    fs::create_directories(d);
  fs::copy_file(kPdfFixtures / "kisiler.pdf", docs / "kira.pdf");
  const std::vector<std::string> env = {
      "HOME=" + home.string(), "TMPDIR=" + tmp.string(), "XDG_CACHE_HOME=",       "XDG_DATA_HOME=",
      "XDG_CONFIG_HOME=",      "XDG_STATE_HOME=",        "ORT_DISABLE_TELEMETRY="};
  const ProgramResult mask = run({tiny_app().string(), "mask", "kira.pdf"}, docs, env);
  EXPECT_EQ(mask.err, ".. AI İçin Hazırlanıyor\n" +
                          box("info", "Başarılı",
                              "Maskeleme işlemi tamamlandı!\n\nMaskeli PDF: kira_masked.pdf\n"
                              "Metadata JSON: kira_metadata.json"));
  EXPECT_EQ(tree_of(home), std::vector<std::string>{});
  EXPECT_EQ(tree_of(tmp), std::vector<std::string>{});
  EXPECT_EQ(tree_of(docs),
            (std::vector<std::string>{"kira.pdf", "kira_masked.pdf", "kira_metadata.json"}));
}

// A hand-edited metadata document: a record whose mask is no mask code is
// passed over (a mask of "e" would stand for every e), a value that holds a
// code-shaped text is put in as it is, and a code without a record stays.
// The unmasked PDF is written, and the box says what could not be restored.
TEST_F(MaskE2e, UnmaskWarnsAboutCodesItCouldNotRestore) {
  pdf::create_text_pdf(work_ / "kira_masked.pdf", U"[KISI_001] ile [KISI_002] ve [KISI_003] geldi.",
                       std::nullopt);
  write_file(work_ / "kira_metadata.json", R"({"entities": [
    {"mask": "[KISI_001]", "canonical_value": "Ali [KISI_002] Veli"},
    {"mask": "[KISI_002]", "canonical_value": "Can"},
    {"mask": "e", "canonical_value": "EEE"}]})");
  const ProgramResult r = run({tiny_app().string(), "unmask", "kira.pdf"}, work_);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, ".. Geri Yükleniyor\n" +
                       box("warning", "Uyarı",
                           "Kimlikler geri yüklendi, ancak bazıları geri yüklenemedi.\n\n"
                           "Oluşturulan dosya:\nkira_unmasked.pdf\n\n"
                           "Geri yüklenemeyen kodlar: [KISI_003]\n\n"
                           "Maskesi veya değeri geçersiz olduğu için atlanan kayıtlar: "
                           "entities[2]"));
  EXPECT_THAT(utf8(pdf::extract_pdf_text(work_ / "kira_unmasked.pdf")),
              StartsWith("Ali [KISI_002] Veli ile Can ve [KISI_003] geldi.\n"));
}

// A document that already holds code-shaped text: unmask would take it for a
// code, so the success box says so.
TEST_F(MaskE2e, MaskWarnsAboutCodeShapedTextInTheDocument) {
  pdf::create_text_pdf(work_ / "kira.pdf",
                       U"Örnek: [KISI_001] ve [TARIH_001] yazılır, [KISI_001] de.", std::nullopt);
  const ProgramResult r = run({tiny_app().string(), "mask", "kira.pdf"}, work_);
  EXPECT_EQ(r.err, ".. AI İçin Hazırlanıyor\n" +
                       box("info", "Başarılı",
                           "Maskeleme işlemi tamamlandı!\n\nMaskeli PDF: kira_masked.pdf\n"
                           "Metadata JSON: kira_metadata.json\n\n"
                           "Uyarı: Belgede zaten maske koduna benzeyen metin var: [KISI_001], "
                           "[TARIH_001]\nGeri yükleme bu metinleri de kimliklerle "
                           "değiştirebilir."));
}

// Each failure gives its box and leaves nothing half-written: the folder
// holds what it held before, plus the log where one is due.
TEST_F(MaskE2e, FailuresGiveTheirBoxAndLeaveNoPartialFile) {
  const fs::path damaged = app("damaged", kModels / "tiny", kModels / "configs" / "damaged.json");
  const fs::path no_model = app("no_model", fs::path());
  const struct {
    const char* name;
    fs::path program;
    std::string input;  // created in the case's folder
    std::string box_start;
    bool log;
  } cases[] = {
      {"a folder as the path", tiny_app(), "klasor.pdf", "== error: Hata\n'", false},
      {"a missing model folder", no_model, "kira.pdf",
       "== error: Hata\nİşlem sırasında hata oluştu:\n", true},
      {"a damaged config.json", damaged, "kira.pdf",
       "== error: Hata\nİşlem sırasında hata oluştu:\nModelFolderError: ", true},
      {"a file that is no PDF", tiny_app(), "metin.pdf",
       "== error: Hata\nİşlem sırasında hata oluştu:\nPdfReadError: 'metin.pdf' bir PDF olarak "
       "okunamadı: dosya bozuk ya da PDF değil.",
       true},
      {"a masked PDF", tiny_app(), "kira_masked.pdf",
       box("error", "Hata",
           "'kira_masked.pdf' zaten maskelenmiş bir dosya.\n\nMaskelemek için orijinal dosyayı "
           "seçin:\nkira.pdf"),
       false},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = work_ / std::to_string(i++);
    fs::create_directories(dir);
    if (c.input == "klasor.pdf") {
      fs::create_directory(dir / c.input);
    } else if (c.input == "metin.pdf") {
      write_file(dir / c.input, "Bu bir PDF değil.\n");
    } else {
      fs::copy_file(kPdfFixtures / "kisiler.pdf", dir / c.input);
    }
    // An earlier pair stays untouched.
    if (c.input != "klasor.pdf") {
      write_file(dir / "kira_metadata.json", "eski anahtar");
      if (c.input != "kira_masked.pdf")
        write_file(dir / "kira_masked.pdf", "eski maskeli");
      write_file(dir / "metin_metadata.json", "eski anahtar");
    }
    const std::vector<std::string> before = names_in(dir);
    const ProgramResult r = run({c.program.string(), "mask", (dir / c.input).string()}, dir);
    EXPECT_EQ(r.status, 0);
    // Refused inputs open no window.
    const bool refused = c.input == "kira_masked.pdf" || c.input == "klasor.pdf";
    ASSERT_THAT(r.err, StartsWith((refused ? "" : ".. AI İçin Hazırlanıyor\n") + c.box_start));
    std::vector<std::string> expected = before;
    if (c.log) {
      EXPECT_THAT(r.err, HasSubstr("\n\nAyrıntılı hata kaydı:\n" +
                                   (dir / "korvelin_error.log").string() + "\n==\n"));
      expected.push_back("korvelin_error.log");
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(names_in(dir), expected);
    if (c.input != "klasor.pdf") {
      EXPECT_EQ(read_file(dir / "kira_metadata.json"), "eski anahtar");
    }
  }
}

// A folder that cannot be written: the metadata write fails and so does the
// log. Run as an unprivileged user when the tests run as root, where the
// folder's mode would not stop a write.
TEST_F(MaskE2e, AReadOnlyFolderFailsAtTheWriteAndSaysTheLogWasNotWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "a read-only folder is made with mode bits, which Windows does not have";
#else
  const fs::path dir = work_ / "salt_okunur";
  fs::create_directories(dir);
  fs::copy_file(kPdfFixtures / "kisiler.pdf", dir / "kira.pdf");
  fs::permissions(dir / "kira.pdf",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(work_, fs::perms::all, fs::perm_options::add);
  std::vector<std::string> argv = {tiny_app().string(), "mask", (dir / "kira.pdf").string()};
  if (::geteuid() == 0) {
    if (!fs::exists("/usr/bin/setpriv"))
      GTEST_SKIP() << "root without setpriv";
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
  }
  const ProgramResult r = run(argv, root_);
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.err, StartsWith(".. AI İçin Hazırlanıyor\n== error: Hata\nİşlem sırasında hata "
                                "oluştu:\nOutputError: 'kira_metadata.json' yazılamadı: "));
  EXPECT_THAT(r.err, HasSubstr("\n\nAyrıntılı hata kaydı:\n(log dosyası yazılamadı)\n==\n"));
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"kira.pdf"});
#endif
}

}  // namespace
}  // namespace korvelin::e2e
