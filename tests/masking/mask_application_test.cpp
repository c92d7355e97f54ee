#include "masking/mask_application.h"

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "support/random_text.h"
#include "text/utf8.h"

namespace korvelin::masking {
namespace {

using Json = nlohmann::ordered_json;

std::string u8(std::u32string_view s) {
  return text::encode_utf8(s);
}

struct Rec {
  std::string list;  // "entities", "date_entities" or "indirect_identifiers"
  std::string mask;
  std::vector<std::string> aliases;
};

Json document(const std::vector<Rec>& recs) {
  Json doc;
  doc["document_id"] = "X";
  doc["entities"] = Json::array();
  doc["date_entities"] = Json::array();
  doc["indirect_identifiers"] = Json::array();
  for (const auto& r : recs) {
    Json rec;
    rec["aliases"] = r.aliases;
    rec["mask"] = r.mask;
    doc[r.list].push_back(rec);
  }
  return doc;
}

std::string mask(const std::string& textu8, const Json& doc) {
  return u8(apply_masking_from_json(text::decode_utf8(textu8), doc));
}

struct Case {
  const char* name;
  std::vector<Rec> recs;
  std::string input;
  std::string expected;
};

const Rec kAhmetYilmaz{"entities", "[KISI_001]", {"Ahmet Yılmaz"}};
const Rec kAhmet{"entities", "[KISI_002]", {"Ahmet"}};

TEST(ApplyMasking, Cases) {
  const std::vector<Case> cases = {
      {"suffix forms",
       {kAhmetYilmaz},
       "Ahmet Yılmaz'ın raporu, Ahmet Yılmaz’ın raporu, Ahmet Yılmaz 'ın raporu",
       "[KISI_001] raporu, [KISI_001] raporu, [KISI_001] raporu"},
      {"suffix after a line break", {kAhmet}, "Ahmet\n'in kitabı", "[KISI_002] kitabı"},
      {"suffix after a run of blanks", {kAhmet}, "Ahmet      ’  nin x", "[KISI_002] x"},
      {"suffix behind a date and an e-mail address",
       {{"date_entities", "[TARIH_001]", {"12.03.2024"}},
        {"indirect_identifiers", "[EPOSTA_001]", {"ali.bey@x.com"}}},
       "12.03.2024'te ali.bey@x.com'a yazdı",
       "[TARIH_001] [EPOSTA_001] yazdı"},
      {"suffix not taken",
       {kAhmet},
       "Ahmet'İn Ahmet'in2 Ahmet'âdan Ahmet'ten.",
       "[KISI_002]'İn [KISI_002]'in2 [KISI_002]'âdan [KISI_002]."},
      {"case-sensitive",
       {kAhmetYilmaz},
       "AHMET YILMAZ ve ahmet yılmaz",
       "AHMET YILMAZ ve ahmet yılmaz"},
      {"word boundaries",
       {{"entities", "[KISI_003]", {"Ali"}}},
       "Alican Ali_x Ali'nin xAli Ali",
       "Alican Ali_x [KISI_003] xAli [KISI_003]"},
      {"phone between non-word characters",
       {{"indirect_identifiers", "[TELEFON_001]", {"05321234567"}}},
       "Tel:05321234567. a05321234567 (05321234567)",
       "Tel:[TELEFON_001]. a05321234567 ([TELEFON_001])"},
      {"alias starting with + after a blank, at line and text start",
       {{"indirect_identifiers", "[TELEFON_001]", {"+90 532 123 45 67"}}},
       "+90 532 123 45 67\nTel: +90 532 123 45 67\n+90 532 123 45 67'yi ara",
       "[TELEFON_001]\nTel: [TELEFON_001]\n[TELEFON_001] ara"},
      {"alias ending with a dot before a blank, at text end, with a suffix",
       {{"entities", "[KURUM_VEYA_ADRES_001]", {"Korvelin Yazılım A.Ş."}}},
       "Korvelin Yazılım A.Ş. ile Korvelin Yazılım A.Ş.'nin ortağı Korvelin Yazılım A.Ş.",
       "[KURUM_VEYA_ADRES_001] ile [KURUM_VEYA_ADRES_001] ortağı [KURUM_VEYA_ADRES_001]"},
      {"longer alias first",
       {kAhmet, kAhmetYilmaz},
       "Ahmet Yılmaz ve Ahmet",
       "[KISI_001] ve [KISI_002]"},
      {"equal lengths, document order: first",
       {{"entities", "[M1]", {"Ali Veli"}}, {"entities", "[M2]", {"Veli Can"}}},
       "Ali Veli Can",
       "[M1] Can"},
      {"equal lengths, document order: second",
       {{"entities", "[M2]", {"Veli Can"}}, {"entities", "[M1]", {"Ali Veli"}}},
       "Ali Veli Can",
       "Ali [M2]"},
      {"one alias in two records: the earlier record takes all",
       {{"indirect_identifiers", "[M3]", {"Ankara"}},
        {"date_entities", "[M2]", {"Ankara"}},
        {"entities", "[M1]", {"Ankara"}}},
       "Ankara, Ankara'da",
       "[M1], [M1]"},
      {"placed codes are not matched by parts of them",
       {kAhmetYilmaz, {"entities", "[X_001]", {"KISI", "001"}}},
       "Ahmet Yılmaz 001 KISI",
       "[KISI_001] [X_001] [X_001]"},
      {"an alias holding the whole inner text of a code matches it",
       {kAhmetYilmaz, {"entities", "[Y_001]", {"KISI_001"}}},
       "Ahmet Yılmaz",
       "[[Y_001]]"},
      {"an alias with a line break needs the same break",
       {{"entities", "[KISI_001]", {"Ahmet\nYılmaz"}}},
       "Ahmet Yılmaz / Ahmet\nYılmaz",
       "Ahmet Yılmaz / [KISI_001]"},
      {"aliases are stripped, blank aliases skipped",
       {{"entities", "[KISI_001]", {"  Ahmet Yılmaz\n", " ", ""}}},
       "x Ahmet Yılmaz x",
       "x [KISI_001] x"},
      {"the code is inserted literally", {{"entities", "[$1\\0]", {"Ahmet"}}}, "Ahmet", "[$1\\0]"},
      {"no records", {}, "Ahmet Yılmaz", "Ahmet Yılmaz"},
  };
  for (const auto& c : cases) {
    const Json doc = document(c.recs);
    const std::u32string input = text::decode_utf8(c.input);
    EXPECT_EQ(mask(c.input, doc), c.expected) << c.name;
    EXPECT_EQ(u8(apply_masking_from_json_unfiltered(input, doc)), c.expected)
        << c.name << " (unfiltered)";
    // Blocks cut through aliases, suffixes and codes must not change anything.
    for (std::size_t block : {1, 2, 5}) {
      EXPECT_EQ(u8(apply_masking_from_json(input, doc, block)), c.expected)
          << c.name << " (blocks of " << block << ")";
    }
  }
}

TEST(ApplyMasking, MissingListsCountAsEmpty) {
  EXPECT_EQ(mask("Ahmet", Json::object()), "Ahmet");
  Json doc;
  doc["date_entities"] = Json::parse(R"([{"mask": "[T]", "aliases": ["Ahmet"]}])");
  EXPECT_EQ(mask("Ahmet", doc), "[T]");
}

TEST(ApplyMasking, MalformedRecordsFailClearly) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"({"entities": [{"aliases": ["Ahmet"]}]})", "entities[0] has no \"mask\""},
      {R"({"entities": [{"mask": null, "aliases": ["Ahmet"]}]})", "entities[0] has no \"mask\""},
      {R"({"date_entities": [{"mask": "[T]"}]})", "date_entities[0] has no \"aliases\""},
      {R"({"entities": [{"mask": "[K]", "aliases": "Ahmet"}]})", "entities[0] has no \"aliases\""},
      {R"({"entities": [{"mask": "[K]", "aliases": [3]}]})", "not a text"},
      {R"({"entities": [], "indirect_identifiers": [{"mask": "[K]", "aliases": []}, 4]})",
       "indirect_identifiers[1] is not an object"},
      {R"({"entities": {}})", "\"entities\" is not a list"},
  };
  for (const auto& [json, message] : cases) {
    try {
      (void)apply_masking_from_json(U"Ahmet", Json::parse(json));
      ADD_FAILURE() << json;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), "MetadataFormatError") << json;
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(ApplyMasking, NewOccurrenceAcrossAPlacedCodeIsStillMasked) {
  // "KISI_001] ve" is nowhere in the input; it arises only once the first
  // pair has placed its code, and the shortcut must not skip it.
  const Json doc = document({kAhmetYilmaz, {"entities", "[Z_001]", {"KISI_001] ve"}}});
  EXPECT_EQ(mask("Ahmet Yılmaz ve Ayşe", doc), "[[Z_001] Ayşe");
  // And across the join that an empty code leaves behind.
  const Json joined = document({{"entities", "", {"-X-"}}, {"entities", "[J]", {"ab"}}});
  EXPECT_EQ(mask("a-X-b c", joined), "[J] c");
}

// The shortcuts (leaving out absent aliases, working block by block) must give
// the result of running every pair over the whole text: random texts over a
// small alphabet, with aliases and codes built from the same letters so that
// codes create and destroy occurrences of later aliases, and long runs of
// blanks and suffix letters that carry matches across blocks.
TEST(ApplyMasking, ShortcutsAgreeWithRunningEveryPair) {
  std::mt19937 rng(12345);
  const std::u32string alphabet = U"ab     _''ıİ\n[]1";
  auto random_string = [&](std::size_t min_len, std::size_t max_len) {
    return test_support::random_text(rng, alphabet, min_len, max_len);
  };
  for (int round = 0; round < 600; ++round) {
    Json doc = Json::object();
    doc["entities"] = Json::array();
    const int records = 1 + round % 8;
    for (int r = 0; r < records; ++r) {
      Json rec;
      rec["mask"] = u8(random_string(0, 4));
      rec["aliases"] = Json::array();
      for (int a = 0; a < 3; ++a) {
        rec["aliases"].push_back(u8(random_string(1, 5)));
      }
      doc["entities"].push_back(rec);
    }
    const std::u32string input = random_string(0, 160);
    const std::string expected = u8(apply_masking_from_json_unfiltered(input, doc));
    for (std::size_t block : {1, 3, 8, 2048}) {
      ASSERT_EQ(u8(apply_masking_from_json(input, doc, block)), expected)
          << "round " << round << " blocks of " << block << " document " << doc.dump() << " text "
          << u8(input);
    }
  }
}

}  // namespace
}  // namespace korvelin::masking
