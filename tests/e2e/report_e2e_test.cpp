/*
 * Runs the program's report command on fixture paths and compares status, out and err with the
 * exact expected text. A readable document puts a progress line and a summary box on err, an
 * absent one a warning box alone, and a damaged one an error box whose description also appears on
 * out. The status is 0 even for warnings and errors, so the outcome shows only in the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace korvelin::e2e {
namespace {

const std::string kFixtures = std::string(KORVELIN_SOURCE_DIR) + "/tests/fixtures/metadata/";
const std::string kProgressLine = ".. Rapor Hazırlanıyor\n";

TEST(ReportE2e, GoodDocumentGivesTheSummaryBox) {
  // The first two names expect the same counts: a _masked ending is dropped before the metadata
  // name is formed, while the Dosya line shows the name as it was passed.
  for (const char* started_on : {"rapor.pdf", "rapor_masked.pdf", "RAPOR_MASKED.PDF"}) {
    SCOPED_TRACE(started_on);
    const std::string path = kFixtures + started_on;
    const ProgramRun r = run_program({"report", path});
    if (std::string(started_on) == "RAPOR_MASKED.PDF") {
#ifdef _WIN32
      continue;  // names there are caseless: RAPOR_metadata.json is rapor_metadata.json
#endif
      // RAPOR_metadata.json: the base keeps its capitals, so nothing is there.
      EXPECT_TRUE(r.err.starts_with("== warning: Gizlilik Raporu\n")) << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kProgressLine +
                         "== info: Gizlilik Raporu\n"
                         "Gizlilik Raporu Özeti\n"
                         "-----------------------------------------\n"
                         "\xF0\x9F\x93\x84 Dosya: " +
                         started_on +
                         "\n"
                         "-----------------------------------------\n"
                         "Kişi / Kurum / Adres : 3\n"
                         "Tarih                : 1\n"
                         "Dolaylı Bilgiler     : 2\n"
                         "-----------------------------------------\n"
                         "Toplam Maskelenecek Öğe: 6\n"
                         "==\n");
  }
}

TEST(ReportE2e, MissingDocumentGivesTheWarningWithItsFileName) {
  const ProgramRun r = run_program({"report", kFixtures + "yok.pdf"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // The box comes without kProgressLine, so the lookup has to fail before any progress is printed.
  EXPECT_EQ(r.err,
            "== warning: Gizlilik Raporu\n"
            "Metadata JSON bulunamadı!\n(yok_metadata.json)\n\n"
            "Lütfen önce 'AI için hazırla' seçeneğini çalıştırın.\n"
            "==\n");
}

TEST(ReportE2e, DamagedDocumentsGiveTheirDescriptionThenTheErrorBox) {
  for (const char* name : {"bom", "bozuk_utf8", "bos_dosya", "yarim", "dizi", "null_uye",
                           "sayi_uye", "mantiksal_uye", "metin_uye", "nesne_uye"}) {
    SCOPED_TRACE(name);
    const ProgramRun r = run_program({"report", kFixtures + name + ".pdf"});
    EXPECT_EQ(r.status, 0);
    // Stops the test if the newline is absent, because the next line cuts off the last character
    // without looking at it.
    ASSERT_TRUE(r.out.ends_with("\n"));
    const std::string description = r.out.substr(0, r.out.size() - 1);
    EXPECT_EQ(description.find('\n'), std::string::npos);
    // The description is taken from out, so this pins that both streams carry the same sentence,
    // not how it is worded.
    EXPECT_EQ(r.err, kProgressLine + "== error: Hata\nRapor oluşturulurken hata oluştu:\n" +
                         description + "\n==\n");
  }
}

}  // namespace
}  // namespace korvelin::e2e
