/*
 * Runs the answer command in-process: codes in a text written by an AI are replaced by the values
 * recorded in the document's metadata. The text comes from a file, the clipboard or standard
 * input, and the result goes beside the answer file or beside the PDF. Fixture supplies a
 * temporary folder with metadata, a recording UI and string streams; its run method makes the
 * call, and the tests then compare files, boxes and printed text.
 */
#include "commands/answer.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace korvelin::commands {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

class FakeClipboard final : public ui::Clipboard {
 public:
  // Gives nullopt until something is set, which stands for a clipboard holding no text.
  std::optional<std::string> text() override { return content; }
  void set_text(const std::string& text) override { content = text; }
  std::optional<std::string> content;
};

// The first two records carry canonical_value, the indirect identifier carries value. [KISI_007]
// is absent, so it serves as the unknown code in the answer.
const char* kMetadata = R"({
  "document_id": "RAPOR",
  "entities": [
    {"category": "KISI", "canonical_value": "Ayşe Kaya", "mask": "[KISI_001]"},
    {"category": "KURUM_VEYA_ADRES", "canonical_value": "Sivas", "mask": "[KURUM_VEYA_ADRES_001]"}
  ],
  "date_entities": [],
  "indirect_identifiers": [{"category": "EPOSTA", "value": "ayse@ornek.com", "mask": "[EPOSTA_001]"}]
})";

// Codes as a model may rewrite them: bold marks between code and suffix, a number without its
// zeros, and KISI_1 without brackets. The CR LF at the end must survive.
const char* kAnswer =
    "# Özet\n\n**[KISI_001]**'e [KURUM_VEYA_ADRES_1]'de ulaşın; KISI_1 ve [KISI_007].\r\n";
// Turkish suffixes follow the restored value: 'e becomes 'ya after Kaya, and 'de becomes 'ta after
// Sivas.
const char* kRestored = "# Özet\n\n**Ayşe Kaya**'ya Sivas'ta ulaşın; Ayşe Kaya ve [KISI_007].\r\n";

struct Fixture {
  TempDir dir;
  test_support::FakeUi ui;
  FakeClipboard board;
  // Only a path: no PDF is created, and the command needs just the names derived from it. It uses
  // dir, so dir has to be declared first.
  std::string pdf = dir.str("rapor_masked.pdf");
  Fixture() { write_file(dir.path() / "rapor_metadata.json", kMetadata); }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so the names are sorted before they are compared
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // "info Başarılı", "open Geri Yükleniyor", "close": what the user saw.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const std::string& e : ui.events) {
      const auto bar = e.find('|');
      // Keeps the kind and title and drops the message: "info|Başarılı|..." has its first bar at
      // 4, and the text up to the second bar becomes "info Başarılı". An event without a bar, such
      // as "close", is kept whole.
      out.push_back(bar == std::string::npos
                        ? e
                        : e.substr(0, bar) + " " +
                              e.substr(bar + 1, e.find('|', bar + 1) - bar - 1));
    }
    return out;
  }
  const std::string& text(std::size_t box) const { return ui.boxes.at(box).text; }
  // Returns what went to the given stream followed by what went to the real standard output, so an
  // empty result means that neither received anything.
  std::string run(const std::optional<std::string>& answer_file, const std::string& in = "") {
    std::istringstream input(in);
    std::ostringstream output;
    testing::internal::CaptureStdout();
    run_answer(pdf, answer_file, ui, input, output);
    const std::string printed = testing::internal::GetCapturedStdout();
    return output.str() + printed;
  }
};

TEST(Answer, FileIsRestoredBesideItAndTheBoxCounts) {
  Fixture f;
  const fs::path answer = f.dir.path() / fs::u8path("yanıt.md");
  write_file(answer, kAnswer);
  // In C++20 u8string yields char8_t, so the bytes are copied into the std::string that the
  // command takes.
  const std::u8string answer_utf8 = answer.u8string();
  EXPECT_EQ(f.run(std::string(answer_utf8.begin(), answer_utf8.end())), "");
  const fs::path restored = f.dir.path() / fs::u8path("yanıt_geri_yuklenmis.md");
  EXPECT_EQ(read_file(restored), kRestored);
  EXPECT_EQ(read_file(answer), kAnswer);
#ifndef _WIN32  // no mode bits on Windows
  // The restored text holds personal data, and only its owner may read or write it.
  EXPECT_EQ(fs::status(restored).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
#endif
  EXPECT_EQ(f.shown(),
            (std::vector<std::string>{"open Geri Yükleniyor", "info Başarılı", "close"}));
  const std::string& box = f.text(0);
  // Three codes are replaced, but two of them are the same person, which leaves two distinct
  // identities.
  EXPECT_NE(box.find("Geri yüklenen kod: 3\n"), std::string::npos) << box;
  EXPECT_NE(box.find("Farklı kimlik: 2\n"), std::string::npos) << box;
  EXPECT_NE(box.find("olduğu gibi bırakıldı):\n[KISI_007]\n"), std::string::npos) << box;
  EXPECT_NE(box.find("Oluşturulan dosya:\nyanıt_geri_yuklenmis.md"), std::string::npos) << box;
}

TEST(Answer, Utf16WithByteOrderMarkIsReadAndWrittenBackAsUtf8WithOne) {
  Fixture f;
  std::string utf16 = "\xFF\xFE";
  // Low byte first, as the FF FE mark announces. The emoji is a surrogate pair, D83D DE00, and so
  // becomes the bytes 3D D8 00 DE.
  for (char16_t c : std::u16string(u"[KISI_001]'in notu \U0001F600")) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  write_file(f.dir.path() / "Yanit.TXT", utf16);
  f.run(f.dir.str("Yanit.TXT"));
  // The mark is a literal of its own because a hex escape takes in every hex digit after it:
  // written together, \xBF would swallow the A of Ayşe.
  EXPECT_EQ(read_file(f.dir.path() / "Yanit_geri_yuklenmis.TXT"),
            "\xEF\xBB\xBF"
            "Ayşe Kaya'nın notu \U0001F600");
}

TEST(Answer, ClipboardAnswerGoesBesideThePdfAndBackOnTheClipboard) {
  Fixture f;
  // With a clipboard set, the command reads that and leaves standard input alone; with a null
  // board it falls back to the streams.
  f.ui.board = &f.board;
  f.board.content = kAnswer;
  EXPECT_EQ(f.run(std::nullopt, "stdin is not read"), "");
  // The name comes from the PDF, not from the answer: rapor_masked.pdf loses "_masked" and gives
  // rapor_yanit.txt.
  EXPECT_EQ(read_file(f.dir.path() / "rapor_yanit.txt"), kRestored);
  EXPECT_EQ(f.board.content, kRestored);
  EXPECT_NE(f.text(0).find("panoya kopyalandı"), std::string::npos);
}

TEST(Answer, ConsoleReadsStandardInputAndWritesStandardOutput) {
  Fixture f;
  EXPECT_EQ(f.run(std::nullopt, kAnswer), kRestored);
  EXPECT_EQ(read_file(f.dir.path() / "rapor_yanit.txt"), kRestored);
}

// All runs of the first block share one recorder, so box 0 is the unset clipboard, 1 the blank
// one, 2 empty standard input and 3 the empty file.
TEST(Answer, NothingToRestoreWarnsAndWritesNothing) {
  {
    Fixture f;
    f.ui.board = &f.board;  // empty clipboard
    f.run(std::nullopt);
    f.board.content = " \n";
    f.run(std::nullopt);
    f.ui.board = nullptr;
    f.run(std::nullopt, "");  // empty standard input
    write_file(f.dir.path() / "bos.txt", "");
    f.run(f.dir.str("bos.txt"));
    EXPECT_EQ(f.shown(), std::vector<std::string>(4, "warning Uyarı"));
    EXPECT_NE(f.text(0).find("Panoda metin yok!"), std::string::npos);
    EXPECT_NE(f.text(2).find("Standart girdiden metin gelmedi!"), std::string::npos);
    EXPECT_NE(f.text(3).find("Yanıt dosyası boş!\n(bos.txt)"), std::string::npos);
    EXPECT_EQ(f.files(), (std::vector<std::string>{"bos.txt", "rapor_metadata.json"}));
  }
  {
    Fixture f;  // a document without records
    // A blank canonical_value makes the record unusable, so this document counts as having nothing
    // to restore although it lists an entity.
    write_file(f.dir.path() / "rapor_metadata.json",
               R"({"entities": [{"mask": "[KISI_001]", "canonical_value": " "}]})");
    f.run(std::nullopt, kAnswer);
    EXPECT_EQ(f.shown(), std::vector<std::string>{"warning Uyarı"});
    EXPECT_NE(f.text(0).find("geri yüklenecek kayıt yok!\n(rapor_metadata.json)"),
              std::string::npos);
    EXPECT_EQ(f.files(), std::vector<std::string>{"rapor_metadata.json"});
  }
}

TEST(Answer, BadStartsAreReportedBeforeAnyWork) {
  Fixture f;
  fs::remove(f.dir.path() / "rapor_metadata.json");
  f.run(std::nullopt, kAnswer);
  EXPECT_EQ(f.text(0),
            "Yanıtı geri yüklemek için JSON dosyası bulunamadı!\n(rapor_metadata.json)\n\nLütfen "
            "önce 'AI için hazırla' seçeneğini çalıştırın.");
  write_file(f.dir.path() / "rapor_metadata.json", kMetadata);
  // The content is a valid answer, so the extension alone causes the refusal.
  write_file(f.dir.path() / "yanit.docx", kAnswer);
  f.run(f.dir.str("yanit.docx"));
  f.run(f.dir.str("yok.md"));
  // C3 opens a two-byte UTF-8 sequence and "(" cannot continue it, so decoding fails.
  write_file(f.dir.path() / "bozuk.txt", "ge\xC3(");
  f.run(f.dir.str("bozuk.txt"));
  // No "open" or "close" among the events: each of these failures is shown without a progress
  // window.
  EXPECT_EQ(f.shown(),
            (std::vector<std::string>{"warning Hata", "error Hata", "error Hata", "error Hata"}));
  EXPECT_EQ(f.text(1), "Yanıt dosyası .txt ya da .md olmalı:\nyanit.docx");
  EXPECT_EQ(f.text(2), "Yanıt dosyası bulunamadı:\nyok.md");
  EXPECT_NE(f.text(3).find("Yanıt geri yüklenirken hata oluştu:\n"), std::string::npos);
  EXPECT_EQ(f.files(),
            (std::vector<std::string>{"bozuk.txt", "rapor_metadata.json", "yanit.docx"}));
}

// The suffix goes before the last dot of the file name only: the dot in the folder a.b is no
// extension, and x.tar.txt keeps ".tar" in its base.
TEST(Answer, RestoredPathKeepsFolderAndExtension) {
  EXPECT_EQ(restored_answer_path("notlar/yanit.md"), "notlar/yanit_geri_yuklenmis.md");
  EXPECT_EQ(restored_answer_path("C:\\a.b\\Yanıt.TXT"), "C:\\a.b\\Yanıt_geri_yuklenmis.TXT");
  EXPECT_EQ(restored_answer_path("x.tar.txt"), "x.tar_geri_yuklenmis.txt");
}

}  // namespace
}  // namespace korvelin::commands
