/*
 * Checks that grouped entities become a numbered JSON document, that the document is written byte
 * for byte as agreed, and that it reads back as restore items and counts. Data goes from
 * sample_groups() through format_and_assign_ids() to serialize_metadata() or
 * write_metadata_file(), then back through read_restore_items() and read_record_counts(). Two
 * serializer tests and the write test share one golden file, so numbering, list order, escaping
 * and indentation are pinned together. The later tests give the parsers hand-written JSON and tell
 * failures apart by the kind name of the Error thrown.
 */
#include "workspace/metadata.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/error.h"
#include "core/mask_code.h"
#include "support/temp_dir.h"
#include "text/utf8.h"

namespace korvelin::workspace {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// The Windows paths stand here without a platform condition, so backslashes and a drive prefix
// must be cut off on Linux too.
TEST(DeriveDocumentId, Examples) {
  // The id is the last path component without its ".pdf" parts, upper-cased, with one underscore
  // for each code point that is not an ASCII letter or digit. In the first example ğ, ı and the
  // space give the three underscores before the 2; counting bytes would give five. The match is
  // case-sensitive: the ".PDF" of rapor.PDF.pdf stays and becomes _PDF.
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

// Groups as grouping makes them, plus a record of the category for groups
// without one, with a date first: numbering and writing go list by list.
GroupedEntities sample_groups() {
  // The aliases hold what a JSON writer must treat with care: tab, line feed, quotes, a backslash,
  // control characters, U+2028 and a character beyond the 16-bit range. The blank bilinmeyen group
  // lands in the entities list, which is why the read test counts three entities but gets only two
  // restore items from them.
  return {
      {Category::tarih, U"12.03.2024", {U"12.03.2024'te", U"tab\there"}},
      {Category::kisi, U"Ayşe Öztürk", {U"Ayşe Öztürk", U"Ayşe Öztürk'ün", U"AYŞE\nÖZTÜRK"}},
      {Category::kurum_veya_adres,
       U"Çağlayan Adliyesi \"Ek Bina\"",
       {U"Çağlayan Adliyesi \"Ek Bina\"", U"C:\\Belgeler/İstanbul"}},
      {Category::bilinmeyen, U"", {}},
      {Category::eposta, U"ali.bey@x.com", {U"ali.bey@x.com"}},
      {Category::telefon,
       U"0532 123 45 67",
       {U"ctl\x01\x1f\b\f\r\x7f\u2028\u2029 📄 ığüşöçİĞÜŞÖÇ /"}},
  };
}

// Holds sample_groups() under the id S_ZLE_ME_TASLA___2 with LF line ends. A change to the groups
// or to the layout needs a matching change of this file.
const fs::path kGolden =
    fs::path(KORVELIN_SOURCE_DIR) / "tests/fixtures/golden/metadata_turkish.json";

TEST(SerializeMetadata, MatchesGoldenFileByteForByte) {
  const MetadataDocument doc = format_and_assign_ids(sample_groups(), "S_ZLE_ME_TASLA___2");
  EXPECT_EQ(serialize_metadata(doc, "\n"), read_file(kGolden));
}

TEST(SerializeMetadata, WindowsLineEndsOnlyBetweenLines) {
  const MetadataDocument doc = format_and_assign_ids(sample_groups(), "S_ZLE_ME_TASLA___2");
  // JSON strings cannot hold a raw line feed, so each LF byte in the golden file is a line end,
  // and the alias with a line break has it as an escape. Replacing the raw ones gives the exact
  // Windows form.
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
  const MetadataDocument doc = format_and_assign_ids({}, "RAPOR");
  // Empty lists stay on one line as [], and no line end follows the closing brace.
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
  GroupedEntities groups = {
      {Category::eposta, U"a@b.co", {U"a@b.co"}},
      {Category::telefon, U"05321234567", {U"05321234567"}},
      {Category::tarih, U"1 Ocak", {}},
      {Category::telefon, U"05321234568", {U"05321234568"}},
      {Category::eposta, U"c@d.co", {}},
  };
  // A thousand persons go past the three-digit padding: number 42 is written 042, while 1000 keeps
  // all four digits.
  for (int i = 0; i < 1000; ++i) {
    groups.push_back({Category::kisi, U"x", {U"x"}});
  }
  groups.push_back({Category::kurum_veya_adres, U"Kurum", {U"Kurum"}});
  const MetadataDocument doc = format_and_assign_ids(groups, "D");
  ASSERT_EQ(doc.records.size(), groups.size());
  // The records stand list by list: persons and the organisation group,
  // the date, then the indirect identifiers in their order.
  const std::vector<std::string> expected_masks = {
      "[KISI_001]",  "[KISI_042]",   "[KISI_1000]",   "[KURUM_VEYA_ADRES_001]",
      "[TARIH_001]", "[EPOSTA_001]", "[TELEFON_001]", "[TELEFON_002]",
      "[EPOSTA_002]"};
  std::vector<std::string> masks;
  // The indices follow the output order of the 1006 groups: 0 to 999 are persons, 1000 the
  // organisation, 1001 the date, and 1002 to 1005 the indirect identifiers.
  for (std::size_t i : {0, 41, 999, 1000, 1001, 1002, 1003, 1004, 1005}) {
    masks.push_back(text::encode_utf8(mask_code_text(doc.records[i].code())));
  }
  EXPECT_EQ(masks, expected_masks);
  EXPECT_EQ(doc.records[1005].canonical_value, U"c@d.co");

  // The identifiers and members as written.
  const Json written = Json::parse(serialize_metadata(doc, "\n"));
  // An entity_id uses other words than the mask, such as PERSON for KISI and DATE for TARIH, but
  // the same number. In the indirect list two records can share an entity_id, so only the mask
  // tells them apart.
  const auto& persons = written["entities"];
  EXPECT_EQ(persons[0]["entity_id"], "PERSON_001");
  EXPECT_EQ(persons[41]["entity_id"], "PERSON_042");
  EXPECT_EQ(persons[999]["entity_id"], "PERSON_1000");
  EXPECT_EQ(persons[999]["mask"], "[KISI_1000]");
  EXPECT_EQ(persons[1000]["entity_id"], "KURUM_VEYA_ADRES_001");
  EXPECT_EQ(written["date_entities"][0]["entity_id"], "DATE_001");
  const auto& indirect = written["indirect_identifiers"];
  EXPECT_EQ(indirect[0]["entity_id"], "INDIRECT_001");
  EXPECT_EQ(indirect[1]["entity_id"], "INDIRECT_001");  // e-mail and phone count apart
  EXPECT_EQ(indirect[2]["entity_id"], "INDIRECT_002");
  EXPECT_EQ(indirect[3]["entity_id"], "INDIRECT_002");
  EXPECT_EQ(indirect[3]["mask"], "[EPOSTA_002]");
  EXPECT_EQ(indirect[3]["value"], "c@d.co");
  EXPECT_FALSE(indirect[3].contains("canonical_value"));
}

TEST(WriteMetadataFile, PrivateModeWholeFileNoLeftovers) {
  TempDir dir("write");
  const fs::path target = dir.path() / "rapor_metadata.json";
  // An older file with wider permissions is already there, so the write must replace both its
  // content and its mode.
  write_file(target, "old");
  fs::permissions(target, fs::perms(0644));
  const MetadataDocument doc = format_and_assign_ids(sample_groups(), "S_ZLE_ME_TASLA___2");
  write_metadata_file(target, doc);
  EXPECT_EQ(read_file(target), read_file(kGolden));
#ifndef _WIN32  // Windows has no mode bits: the folder's access rules apply there
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask 0777 drops the file type bits, leaving read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
  // The target must be the only entry left, so a helper file made beside it during the write would
  // fail here.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"rapor_metadata.json"});
}

// The kind of the korvelin::Error that `read` throws; "" when it throws none.
template <typename Read>
std::string kind_thrown(Read&& read) {
  // Only korvelin::Error is turned into a kind. Another exception, for instance one straight from
  // the JSON library, passes through and fails the test.
  try {
    read();
  } catch (const Error& e) {
    return std::string(kind_name(e.kind()));
  }
  return "";
}

TEST(ReadMetadataFile, WrittenDocumentReadsBackAndDamageIsReportedOnRead) {
  TempDir dir("read");
  const fs::path target = dir.path() / "x_metadata.json";
  const MetadataDocument doc = format_and_assign_ids(sample_groups(), "S_ZLE_ME_TASLA___2");
  write_metadata_file(target, doc);
  // Items come in the order entities, dates, indirect identifiers. The bilinmeyen record has a
  // blank value and yields neither an item nor a skipped entry.
  const std::vector<RestoreItem> expected_items = {
      {U"[KISI_001]", U"Ayşe Öztürk"},
      {U"[KURUM_VEYA_ADRES_001]", U"Çağlayan Adliyesi \"Ek Bina\""},
      {U"[TARIH_001]", U"12.03.2024"},
      {U"[EPOSTA_001]", U"ali.bey@x.com"},
      {U"[TELEFON_001]", U"0532 123 45 67"},
  };
  EXPECT_EQ(read_restore_items(target).items, expected_items);
  EXPECT_TRUE(read_restore_items(target).skipped.empty());
  const RecordCounts counts = read_record_counts(target);
  EXPECT_EQ(counts.entities, 3u);
  EXPECT_EQ(counts.dates, 1u);
  EXPECT_EQ(counts.indirect, 2u);

  // Each entry pairs file bytes with the expected kind: broken UTF-8 is told apart from broken
  // JSON, and valid JSON whose top level is not an object has a kind of its own. A byte order mark
  // counts as broken JSON. The enclosing object takes one nesting level, so 64 brackets make 65
  // levels and fail, while the 63 brackets in the list below make 64 and pass.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"\xEF\xBB\xBF{}", "JSONDecodeError"},
      {"{\"a\": \"\xC3\x28\"}", "Utf8Error"},
      {"{\"a\": \"\xED\xA0\x80\"}", "Utf8Error"},  // an encoded surrogate
      {"{\"entities\": [", "JSONDecodeError"},
      {"", "JSONDecodeError"},
      {"[]", "MetadataFormatError"},
      {"\"text\"", "MetadataFormatError"},
      {"null", "MetadataFormatError"},
      // A member named twice, at the top or deeper, is not one document.
      {R"({"entities": [], "entities": [{"mask": "[KISI_001]"}]})", "JSONDecodeError"},
      {R"({"entities": [{"mask": "[KISI_001]", "mask": "e"}]})", "JSONDecodeError"},
      // Nesting is bounded before anything is built: 100,000 brackets.
      {"{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}", "JSONDecodeError"},
      {"{\"a\": " + std::string(64, '[') + std::string(64, ']') + "}", "JSONDecodeError"},
  };
  // The same name in two objects, brackets inside strings, and the deepest
  // nesting allowed are fine.
  for (const std::string& good :
       {std::string(R"({"entities": [{"mask": "a"}, {"mask": "b"}], "x": {"mask": "c"}})"),
        std::string(R"({"a": "[[[[{{{{\"]]"})"),
        "{\"a\": " + std::string(63, '[') + std::string(63, ']') + "}"}) {
    // In the second text an escaped quote stands between the brackets, so a depth check that took
    // it for the end of the string would go wrong.
    write_file(target, good);
    EXPECT_EQ(kind_thrown([&] { (void)read_restore_items(target); }), "") << good;
  }
  // Both readers must report the same kind, so damage is found even when only the counts are
  // wanted.
  for (const auto& [bytes, kind] : bad) {
    write_file(target, bytes);
    EXPECT_EQ(kind_thrown([&] { (void)read_restore_items(target); }), kind) << bytes;
    EXPECT_EQ(kind_thrown([&] { (void)read_record_counts(target); }), kind) << bytes;
  }
  const fs::path missing = dir.path() / "missing.json";
  EXPECT_EQ(kind_thrown([&] { (void)read_restore_items(missing); }), "OSError");
  EXPECT_EQ(kind_thrown([&] { (void)read_record_counts(missing); }), "OSError");
}

// Converts the UTF-32 items to UTF-8 pairs, so they can be compared with the narrow string
// literals of the test.
std::vector<std::pair<std::string, std::string>> pairs_of(const std::vector<RestoreItem>& items) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& item : items) {
    out.emplace_back(text::encode_utf8(item.mask), text::encode_utf8(item.value));
  }
  return out;
}

TEST(RestoreItems, ValueRulesAndSkips) {
  // The indirect list comes first here, yet its item is expected last: the order of the lists is
  // fixed, not taken from the file. A canonical_value that is present wins even when it is empty
  // or null, so KISI_002 and KISI_003 do not fall back to value, whereas KISI_008 has no
  // canonical_value and uses it. A mask must be one whole code with at least three digits;
  // accepting "e" would replace every such letter in a text.
  const RestorePlan plan = parse_restore_items(R"({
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
      {"mask": "[KISI_008]", "value": "Can"},
      {"mask": " ", "canonical_value": "her boşluk"},
      {"mask": "e", "canonical_value": "her e"},
      {"mask": "[KISI_01]", "canonical_value": "iki hane"},
      {"mask": "[kisi_001]", "canonical_value": "küçük harf"},
      {"mask": "x[KISI_009]", "canonical_value": "önünde metin"},
      {"mask": "[KURUM_VEYA_ADRES_1000]", "canonical_value": "Acme"}
    ]
  })");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"[KISI_001]", "Ayşe Öztürk"},       {"[KISI_008]", "Can"},
      {"[KURUM_VEYA_ADRES_1000]", "Acme"}, {"[TARIH_001]", "12.03.2024"},
      {"[EPOSTA_001]", "ali.bey@x.com"},
  };
  EXPECT_EQ(pairs_of(plan.items), expected);
  // Blank values are passed over quietly (their codes stay in the text and
  // are reported there); unusable masks and values are named.
  EXPECT_EQ(plan.skipped,
            (std::vector<std::string>{"entities[5]", "entities[6]", "entities[7]", "entities[8]",
                                      "entities[9]", "entities[10]", "entities[12]", "entities[13]",
                                      "entities[14]", "entities[15]", "entities[16]"}));
  // A list that is absent counts as empty and is no error.
  const RestorePlan none = parse_restore_items(R"({"document_id": "X"})");
  EXPECT_TRUE(none.items.empty());
  EXPECT_TRUE(none.skipped.empty());
}

TEST(CountRecords, CountsAndDamagedLists) {
  // The count is the plain length of each list, so the number 1 among the entities counts as well:
  // 3 + 0 + 1 = 4.
  const auto c = parse_record_counts(
      R"({"entities": [{}, {}, 1], "date_entities": [], "indirect_identifiers": [{}]})");
  EXPECT_EQ(c.entities, 3u);
  EXPECT_EQ(c.dates, 0u);
  EXPECT_EQ(c.indirect, 1u);
  EXPECT_EQ(c.total(), 4u);
  EXPECT_EQ(parse_record_counts("{}").total(), 0u);
  for (const char* bad :
       {R"({"entities": null})", R"({"date_entities": 3})", R"({"indirect_identifiers": true})",
        R"({"entities": "abc"})", R"({"entities": {}})"}) {
    // A list that is present must be an array. Even null is refused, unlike an absent list.
    EXPECT_EQ(kind_thrown([&] { (void)parse_record_counts(bad); }), "MetadataFormatError") << bad;
    EXPECT_EQ(kind_thrown([&] { (void)parse_restore_items(bad); }), "MetadataFormatError") << bad;
  }
  // Restoring reads the records too; the count does not.
  for (const char* bad : {R"({"entities": [3]})", R"({"date_entities": [{}, "x"]})"}) {
    EXPECT_EQ(kind_thrown([&] { (void)parse_restore_items(bad); }), "MetadataFormatError") << bad;
  }
  // The loop above has already asserted that this input throws, so only the message is compared
  // here. The empty object at index 0 is accepted, and the string at index 1 is the one named.
  try {
    (void)parse_restore_items(R"({"date_entities": [{}, "x"]})");
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "metadata document: date_entities[1] is not an object");
  }
}

}  // namespace
}  // namespace korvelin::workspace
