// The chain of the mask command without PDFs: drafts -> groups -> document ->
// file and masked text, and the codes put back from the file again.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "masking/grouping.h"
#include "masking/mask_application.h"
#include "masking/restoring.h"
#include "text/utf8.h"
#include "workspace/metadata.h"

namespace korvelin {
namespace {

namespace fs = std::filesystem;

// A suffix after a value, with either kind of apostrophe, goes into the code along with the value,
// so restoring gives the bare value: Öztürk'ün becomes [KISI_001] and comes back as Ayşe Öztürk.
TEST(MaskingPipeline, DraftsToMaskedTextWithTurkishSuffixes) {
  const std::u32string text =
      U"Sayın Ayşe Öztürk'ün dilekçesi 12.03.2024'te Çağlayan Adliyesi'ne verildi.\n"
      U"Ayşe Hanım'a ayse.ozturk@firma.com.tr'den ya da 0532 123 45 67'den ulaşılabilir.\n"
      U"A. Öztürk, Ankara’da oturuyor. Ayşe Öztürk'ten haber var.";
  // Three spellings of one person, and one that still carries its suffix, must share a single
  // code, and the labels PER and LOC must end up among the KISI and KURUM_VEYA_ADRES codes.
  const DraftEntities drafts = {
      {U"Ayşe Öztürk", U"KISI"},
      {U"12.03.2024", U"TARIH"},
      {U"Çağlayan Adliyesi", U"KURUM"},
      {U"Ayşe Hanım", U"KISI"},
      {U"ayse.ozturk@firma.com.tr", U"EPOSTA"},
      {U"0532 123 45 67", U"TELEFON"},
      {U"A. Öztürk", U"PER"},
      {U"Ankara", U"LOC"},
      {U"Ayşe Öztürk'ten", U"KISI"},
  };

  const auto groups = masking::group_entities(drafts);
  const auto doc = workspace::format_and_assign_ids(
      groups, workspace::derive_document_id("/belgeler/Dilekçe Öztürk.pdf"));
  // ç, the blank, Ö and ü each give one underscore, hence the two in a row.
  EXPECT_EQ(doc.document_id, "DILEK_E__ZT_RK");

  const fs::path dir = fs::path(KORVELIN_BINARY_DIR) / "test_tmp" / "pipeline";
  // An exception would skip the removal at the end, so leftovers of an earlier run are cleared
  // first.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path json_path = dir / "Dilekçe Öztürk_metadata.json";
  workspace::write_metadata_file(json_path, doc);
  const std::u32string masked = masking::apply_masking(text, doc);
  EXPECT_EQ(text::encode_utf8(masked),
            "Sayın [KISI_001] dilekçesi [TARIH_001] [KURUM_VEYA_ADRES_001] verildi.\n"
            "[KISI_001] [EPOSTA_001] ya da [TELEFON_001] ulaşılabilir.\n"
            "[KISI_001], [KURUM_VEYA_ADRES_002] oturuyor. [KISI_001] haber var.");

  // The items come from the file, not from doc, so the file alone must be enough to undo the
  // codes.
  const workspace::RestorePlan plan = workspace::read_restore_items(json_path);
  EXPECT_TRUE(plan.skipped.empty());
  const masking::RestoredText restored = masking::restore_text(masked, plan.items);
  EXPECT_TRUE(restored.unrestored.empty());
  EXPECT_EQ(text::encode_utf8(restored.text),
            "Sayın Ayşe Öztürk dilekçesi 12.03.2024 Çağlayan Adliyesi verildi.\n"
            "Ayşe Öztürk ayse.ozturk@firma.com.tr ya da 0532 123 45 67 ulaşılabilir.\n"
            "Ayşe Öztürk, Ankara oturuyor. Ayşe Öztürk haber var.");
  // Six codes in three sections: person, e-mail and phone are entities, the date counts apart, the
  // courthouse and Ankara are indirect.
  const auto counts = workspace::read_record_counts(json_path);
  EXPECT_EQ(counts.entities, 3u);
  EXPECT_EQ(counts.dates, 1u);
  EXPECT_EQ(counts.indirect, 2u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korvelin
