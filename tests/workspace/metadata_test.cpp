#include "workspace/metadata.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "support/temp_dir.h"
#include "text/utf8.h"

namespace korvelin::workspace {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

TEST(DeriveDocumentId, Examples) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\Belgeler\\Sözleşme Taslağı 2.pdf", "S_ZLE_ME_TASLA___2"},
      {"/home/ayse/rapor.pdf.yedek.pdf", "RAPOR_YEDEK"},
      {"D:/Kira-2024 (son).pdf", "KIRA_2024__SON_"},
      {"/tmp/.pdf", ""},
      {"C:Çığ.pdf", "___"},
      {"rapor.PDF.pdf", "RAPOR_PDF"},
      {"x.p.pdfdf.pdf", "X_PDF"},  // one pass: the ".pdf" that the first removal forms stays
  };
  for (const auto& [path, id] : cases) {
    EXPECT_EQ(derive_document_id(path), id) << path;
  }
}

// Grouped lists as grouping makes them, plus a record without any member and
// a category in lower case.
Json sample_groups() {
  return Json::parse(R"({
    "entities": [
      {"category": "kisi", "canonical_value": "Ayşe Öztürk",
       "aliases": ["Ayşe Öztürk", "Ayşe Öztürk'ün", "AYŞE\nÖZTÜRK"], "role": "unknown"},
      {"category": "KURUM_VEYA_ADRES", "canonical_value": "Çağlayan Adliyesi \"Ek Bina\"",
       "aliases": ["Çağlayan Adliyesi \"Ek Bina\"", "C:\\Belgeler/İstanbul"], "role": "unknown"},
      {}
    ],
    "date_entities": [
      {"category": "TARIH", "canonical_value": "12.03.2024", "aliases": ["12.03.2024'te", "tab\there"]}
    ],
    "indirect_identifiers": [
      {"category": "EPOSTA", "canonical_value": "ali.bey@x.com", "aliases": ["ali.bey@x.com"]},
      {"category": "TELEFON", "canonical_value": "0532 123 45 67",
       "aliases": ["ctl\u0001\u001f\b\f\r\u007f\u2028\u2029 📄 ığüşöçİĞÜŞÖÇ /"]}
    ]
  })");
}

const fs::path kGolden =
    fs::path(KORVELIN_SOURCE_DIR) / "tests/fixtures/golden/metadata_turkish.json";

TEST(SerializeMetadata, MatchesGoldenFileByteForByte) {
  const Document doc = format_and_assign_ids(sample_groups(), "S_ZLE_ME_TASLA___2");
  EXPECT_EQ(serialize_metadata(doc, "\n"), read_file(kGolden));
}

TEST(SerializeMetadata, WindowsLineEndsOnlyBetweenLines) {
  const Document doc = format_and_assign_ids(sample_groups(), "S_ZLE_ME_TASLA___2");
  std::string expected;
  for (char c : read_file(kGolden)) {
    if (c == '\n') {
      expected += "\r\n";
    } else {
      expected.push_back(c);
    }
  }
  EXPECT_EQ(serialize_metadata(doc, "\r\n"), expected);
}

TEST(SerializeMetadata, EmptyDocumentIsEightLines) {
  const Document doc = format_and_assign_ids(Json::object(), "RAPOR");
  EXPECT_EQ(serialize_metadata(doc, "\n"),
            "{\n"
            "  \"document_id\": \"RAPOR\",\n"
            "  \"language\": \"tr\",\n"
            "  \"anonymization_version\": \"v9_deterministic_heuristic\",\n"
            "  \"entities\": [],\n"
            "  \"date_entities\": [],\n"
            "  \"indirect_identifiers\": []\n"
            "}");
}

TEST(FormatAndAssignIds, NumbersPerCategoryAcrossTheDocument) {
  Json groups = Json::parse(R"({"entities": [], "indirect_identifiers": [
      {"category": "EPOSTA", "canonical_value": "a@b.co", "aliases": ["a@b.co"]},
      {"category": "TELEFON", "canonical_value": "05321234567", "aliases": ["05321234567"]},
      {"category": "TELEFON", "canonical_value": "05321234568", "aliases": ["05321234568"]},
      {"category": "TARIH", "canonical_value": "1 Ocak", "aliases": []}
    ], "date_entities": [{"category": "TARIH", "canonical_value": "2 Ocak", "aliases": []}]})");
  for (int i = 0; i < 1000; ++i) {
    groups["entities"].push_back(
        {{"category", "KISI"}, {"canonical_value", "x"}, {"aliases", {"x"}}});
  }
  const Document doc = format_and_assign_ids(groups, "D");
  const auto& persons = doc["entities"];
  EXPECT_EQ(persons[0]["entity_id"], "PERSON_001");
  EXPECT_EQ(persons[0]["mask"], "[KISI_001]");
  EXPECT_EQ(persons[41]["entity_id"], "PERSON_042");
  EXPECT_EQ(persons[999]["entity_id"], "PERSON_1000");
  EXPECT_EQ(persons[999]["mask"], "[KISI_1000]");
  // Lists are walked entities, date_entities, indirect_identifiers, and the
  // TARIH counter goes on in the list where a hand-made record put it.
  EXPECT_EQ(doc["date_entities"][0]["mask"], "[TARIH_001]");
  const auto& indirect = doc["indirect_identifiers"];
  EXPECT_EQ(indirect[0]["entity_id"], "INDIRECT_001");
  EXPECT_EQ(indirect[0]["mask"], "[EPOSTA_001]");
  EXPECT_EQ(indirect[1]["entity_id"], "INDIRECT_001");
  EXPECT_EQ(indirect[1]["mask"], "[TELEFON_001]");
  EXPECT_EQ(indirect[2]["mask"], "[TELEFON_002]");
  EXPECT_EQ(indirect[3]["entity_id"], "INDIRECT_002");
  EXPECT_EQ(indirect[3]["mask"], "[TARIH_002]");
  EXPECT_EQ(indirect[3]["value"], "1 Ocak");
  EXPECT_FALSE(indirect[3].contains("canonical_value"));
}

TEST(WriteMetadataFile, PrivateModeWholeFileNoLeftovers) {
  TempDir dir("write");
  const fs::path target = dir.path() / "rapor_metadata.json";
  write_file(target, "old");
  fs::permissions(target, fs::perms(0644));
  const Document doc = format_and_assign_ids(sample_groups(), "S_ZLE_ME_TASLA___2");
  write_metadata_file(target, doc);
  EXPECT_EQ(read_file(target), read_file(kGolden));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"rapor_metadata.json"});
}

TEST(StagedFile, PairIsPutInPlaceOnlyOnCommitAndCleanedUpOtherwise) {
  TempDir dir("staged");
  const fs::path a = dir.path() / "a_metadata.json";
  const fs::path b = dir.path() / "a_masked.pdf";
  write_file(a, "old a");
  {
    StagedFile sa(a, kPrivateFileMode);
    sa.write("new a");
    StagedFile sb(b);
    write_file(sb.temp_path(), "new b");  // as a writer that wants a path does
    EXPECT_EQ(read_file(a), "old a");
    EXPECT_FALSE(fs::exists(b));
    // A failure before the renames: both staged files go out of scope.
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"a_metadata.json"});
  EXPECT_EQ(read_file(a), "old a");

  StagedFile sa(a, kPrivateFileMode);
  sa.write("new a");
  StagedFile sb(b);
  sb.write("new b");
  sa.commit();
  sb.commit();
  EXPECT_EQ(read_file(a), "new a");
  EXPECT_EQ(read_file(b), "new b");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a_masked.pdf", "a_metadata.json"}));
  EXPECT_THROW(sa.commit(), Error);
}

TEST(StagedFile, MissingFolderIsAnOsError) {
  try {
    StagedFile s(fs::path(KORVELIN_BINARY_DIR) / "no_such_folder_h5" / "x.json");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), "OSError");
  }
}

TEST(ReadMetadataFile, RoundTripAndRejections) {
  TempDir dir("read");
  const fs::path target = dir.path() / "x_metadata.json";
  const Document doc = format_and_assign_ids(sample_groups(), "S_ZLE_ME_TASLA___2");
  write_metadata_file(target, doc);
  EXPECT_EQ(read_metadata_file(target), doc);

  const std::vector<std::pair<std::string, std::string>> bad = {
      {"\xEF\xBB\xBF{}", "JSONDecodeError"},
      {"{\"a\": \"\xC3\x28\"}", "Utf8Error"},
      {"{\"a\": \"\xED\xA0\x80\"}", "Utf8Error"},  // an encoded surrogate
      {"{\"entities\": [", "JSONDecodeError"},
      {"", "JSONDecodeError"},
      {"[]", "MetadataFormatError"},
      {"\"text\"", "MetadataFormatError"},
      {"null", "MetadataFormatError"},
  };
  for (const auto& [bytes, kind] : bad) {
    write_file(target, bytes);
    try {
      (void)read_metadata_file(target);
      ADD_FAILURE() << bytes;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), kind) << bytes << ": " << e.what();
    }
  }
  try {
    (void)read_metadata_file(dir.path() / "missing.json");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), "OSError");
  }
}

std::vector<std::pair<std::string, std::string>> restore_of(const std::string& json) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& item : restore_items(parse_metadata(json))) {
    out.emplace_back(text::encode_utf8(item.mask), text::encode_utf8(item.value));
  }
  return out;
}

TEST(RestoreItems, ValueRulesAndSkips) {
  const auto items = restore_of(R"({
    "indirect_identifiers": [{"mask": "[EPOSTA_001]", "value": "ali.bey@x.com"}],
    "date_entities": [{"mask": "[TARIH_001]", "canonical_value": "12.03.2024"}],
    "entities": [
      {"mask": "[KISI_001]", "canonical_value": "Ayşe Öztürk", "value": "yok"},
      {"mask": "[KISI_002]", "canonical_value": "", "value": "kullanılmaz"},
      {"mask": "[KISI_003]", "canonical_value": null, "value": "kullanılmaz"},
      {"mask": "[KISI_004]", "canonical_value": " \n\t"},
      {"mask": "[KISI_005]"},
      {"canonical_value": "maskesiz"},
      {"mask": "", "canonical_value": "boş maske"},
      {"mask": null, "canonical_value": "null maske"},
      {"mask": 7, "canonical_value": "sayı maske"},
      {"mask": "[KISI_006]", "canonical_value": 42},
      {"mask": "[KISI_007]", "value": ["liste"]},
      {"mask": "[KISI_008]", "value": "Can"}
    ]
  })");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"[KISI_001]", "Ayşe Öztürk"},
      {"[KISI_008]", "Can"},
      {"[TARIH_001]", "12.03.2024"},
      {"[EPOSTA_001]", "ali.bey@x.com"},
  };
  EXPECT_EQ(items, expected);
  EXPECT_TRUE(restore_of(R"({"document_id": "X"})").empty());
}

TEST(RestoreText, ReplacesCodesInItemOrder) {
  const std::vector<RestoreItem> items = {
      {U"[KISI_001]", U"Ayşe [KISI_002]"}, {U"[KISI_002]", U"Can"}, {U"[KISI_001]", U"ikinci"}};
  EXPECT_EQ(text::encode_utf8(restore_text(U"[KISI_001]'e [KISI_001] [KISI_003]", items)),
            "Ayşe Can'e Ayşe Can [KISI_003]");
}

TEST(CountRecords, CountsAndDamagedLists) {
  const auto c = count_records(parse_metadata(
      R"({"entities": [{}, {}, 1], "date_entities": [], "indirect_identifiers": [{}]})"));
  EXPECT_EQ(c.entities, 3u);
  EXPECT_EQ(c.dates, 0u);
  EXPECT_EQ(c.indirect, 1u);
  EXPECT_EQ(c.total(), 4u);
  EXPECT_EQ(count_records(parse_metadata("{}")).total(), 0u);
  for (const char* bad :
       {R"({"entities": null})", R"({"date_entities": 3})", R"({"indirect_identifiers": true})",
        R"({"entities": "abc"})", R"({"entities": {}})"}) {
    EXPECT_THROW(
        {
          try {
            (void)count_records(parse_metadata(bad));
          } catch (const Error& e) {
            EXPECT_EQ(e.kind(), "MetadataFormatError");
            throw;
          }
        },
        Error)
        << bad;
  }
  EXPECT_THROW((void)restore_items(parse_metadata(R"({"entities": [3]})")), Error);
  EXPECT_THROW((void)restore_items(parse_metadata(R"({"date_entities": {}})")), Error);
}

}  // namespace
}  // namespace korvelin::workspace
