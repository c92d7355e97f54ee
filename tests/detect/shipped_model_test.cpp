// The model folder that ships with the program (resources/benim_modelim, built by
// tools/model/build) read through the product's own code path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "detect/chunking.h"
#include "detect/model_bundle.h"
#include "support/link.h"
#include "support/temp_dir.h"
#include "text/utf8.h"
#include "tokenizer/tokenizer.h"

namespace korvelin {

void PrintTo(const DraftEntity& d, std::ostream* os) {
  *os << "(" << text::encode_utf8(d.text) << ", " << text::encode_utf8(d.category) << ")";
}

namespace detect {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::Not;

const fs::path kShipped = fs::path(KORVELIN_SOURCE_DIR) / "resources" / kModelFolderName;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Chunks of realistic Turkish text and some awkward strings, with the ids and code-point
// offsets that the reference tokenizers library gives (tools/model/make_token_fixture.py).
TEST(ShippedTokenizer, EncodesLikeTheReferenceLibrary) {
  const Tokenizer tokenizer = Tokenizer::from_file(kShipped / "tokenizer.json");
  const auto cases = nlohmann::json::parse(
      read_file(fs::path(KORVELIN_SOURCE_DIR) / "tests/detect/shipped_model_tokens.json"));
  ASSERT_GT(cases.size(), 10u);
  for (const auto& c : cases) {
    const std::string text = c["text"];
    SCOPED_TRACE(text.substr(0, 80));
    const Encoding e = tokenizer.encode(text::decode_utf8(text));
    EXPECT_EQ(e.ids, c["ids"].get<std::vector<std::int64_t>>());
    std::vector<std::pair<std::size_t, std::size_t>> offsets;
    for (const auto& o : c["offsets"])
      offsets.emplace_back(o[0].get<std::size_t>(), o[1].get<std::size_t>());
    EXPECT_EQ(e.offsets, offsets);
    EXPECT_EQ(e.attention_mask, std::vector<std::int64_t>(e.ids.size(), 1));
    EXPECT_EQ(e.type_ids, std::vector<std::int64_t>(e.ids.size(), 0));
  }
}

// The folder ships inside the installer: 60 MB is what the model may grow to (an ensemble
// of int8 encoders takes about 5.5 MB a member).
TEST(ShippedModelFolder, IsSmallAndLabelsAreTheSevenBioLabels) {
  std::uintmax_t bytes = 0;
  for (const auto& f : fs::directory_iterator(kShipped))
    bytes += f.file_size();
  EXPECT_LE(bytes, 60u * 1000 * 1000);
  const LabelTable expected{true,
                            {{"0", U"O"},
                             {"1", U"B-PER"},
                             {"2", U"I-PER"},
                             {"3", U"B-ORG"},
                             {"4", U"I-ORG"},
                             {"5", U"B-LOC"},
                             {"6", U"I-LOC"}}};
  EXPECT_EQ(read_id2label(kShipped / "config.json"), expected);
}

// A resource directory holding the shipped model folder and the runtime from the build.
class ShippedModel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(test_support::make_unique_folder(
        (fs::temp_directory_path() / "korvelin-shipped-XXXXXX").string()));
    test_support::link_or_copy(kShipped, *root_ / kModelFolderName);
    test_support::link_or_copy(fs::path(KORVELIN_BINARY_DIR) / onnx_runtime_library_name(),
                               *root_ / onnx_runtime_library_name());
    bundle_ = new ModelBundle(load_model_bundle(*root_));
  }
  static void TearDownTestSuite() {
    delete bundle_;
    std::error_code ignored;
    fs::remove_all(*root_, ignored);
    delete root_;
  }
  static DraftEntities drafts(std::u32string_view text) {
    return get_draft_entities_onnx(text, bundle_->session, bundle_->tokenizer, bundle_->id2label);
  }
  static fs::path* root_;
  static ModelBundle* bundle_;
};
fs::path* ShippedModel::root_ = nullptr;
ModelBundle* ShippedModel::bundle_ = nullptr;

DraftEntity kisi(std::u32string t) {
  return {std::move(t), U"KISI"};
}
DraftEntity kurum(std::u32string t) {
  return {std::move(t), U"KURUM"};
}
DraftEntity yer(std::u32string t) {
  return {std::move(t), U"LOKASYON"};
}

struct Case {
  const char32_t* text;
  std::vector<DraftEntity> expected;
  std::vector<DraftEntity> not_expected;
};

// Sentences written for this test (not in the training data nor in tools/model/eval),
// and only what the shipped model gets reliably.
TEST_F(ShippedModel, FindsPersonsOrganisationsAndPlaces) {
  const std::vector<Case> cases = {
      {U"Sayın Ahmet Yılmaz, Ankara'dan döndü.",
       {kisi(U"Ahmet Yılmaz"), yer(U"Ankara")},
       {kurum(U"Ankara")}},
      // ALL CAPS, as in court papers, and a case suffix after the apostrophe
      {U"DAVACI : MEHMET KAYA", {kisi(U"MEHMET KAYA")}, {}},
      {U"Tanık HASAN ŞAHİN'in ifadesi alındı.", {kisi(U"HASAN ŞAHİN")}, {kisi(U"HASAN ŞAHİN'in")}},
      {U"Müvekkil Ayşe Demir'in İzmir'deki evi satıldı.", {kisi(U"Ayşe Demir"), yer(U"İzmir")}, {}},
      {U"Dava İstanbul 5. İş Mahkemesi'nde görülmektedir.",
       {kurum(U"İstanbul 5. İş Mahkemesi")},
       {}},
      {U"Hesap Türkiye Garanti Bankası A.Ş. nezdinde açılmıştır.",
       {kurum(U"Türkiye Garanti Bankası A.Ş.")},
       {}},
      // a capitalised ordinary word that is also a first name
      {U"Metin kutusuna açıklamayı yazın ve Kaydet düğmesine basın.", {}, {kisi(U"Metin")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::encode_utf8(c.text));
    const DraftEntities found = drafts(c.text);
    for (const DraftEntity& d : c.expected)
      EXPECT_THAT(found, Contains(d));
    for (const DraftEntity& d : c.not_expected)
      EXPECT_THAT(found, Not(Contains(d)));
  }
}

// Scores the model on the hand-checked documents of tools/model/eval (office text, and
// out-of-domain text: news, encyclopedic prose, credits, memoirs, technical and academic
// text, letters) through get_draft_entities_onnx (drafts compared as text and category per
// document), and holds it to floors a little under what the shipped model reaches, so
// that a rebuilt model that is clearly worse on either does not slip in unnoticed.
TEST_F(ShippedModel, HoldsItsScoreOnTheHandCheckedText) {
  struct Set {
    const char* fixture;
    std::map<std::u32string, double> floor;
  };
  const Set sets[] = {
      {"shipped_model_realistic.json", {{U"KISI", 0.94}, {U"KURUM", 0.89}, {U"LOKASYON", 0.88}}},
      {"shipped_model_outofdomain.json", {{U"KISI", 0.88}, {U"KURUM", 0.80}, {U"LOKASYON", 0.86}}},
  };
  for (const Set& set : sets) {
    SCOPED_TRACE(set.fixture);
    const auto docs = nlohmann::json::parse(
        read_file(fs::path(KORVELIN_SOURCE_DIR) / "tests/detect" / set.fixture));
    std::map<std::u32string, int> tp, fp, fn;
    for (const auto& d : docs) {
      std::vector<DraftEntity> gold;
      for (const auto& g : d["drafts"])
        gold.push_back({text::decode_utf8(g[0].get<std::string>()),
                        text::decode_utf8(g[1].get<std::string>())});
      const DraftEntities found = drafts(text::decode_utf8(d["text"].get<std::string>()));
      for (const DraftEntity& f : found) {
        if (f.category != U"KISI" && f.category != U"KURUM" && f.category != U"LOKASYON")
          continue;  // pattern detections are not scored here
        ++(std::find(gold.begin(), gold.end(), f) != gold.end() ? tp : fp)[f.category];
      }
      for (const DraftEntity& g : gold)
        if (std::find(found.begin(), found.end(), g) == found.end())
          ++fn[g.category];
    }
    for (const auto& [code, min_f1] : set.floor) {
      const double p = tp[code] + fp[code] ? double(tp[code]) / (tp[code] + fp[code]) : 0.0;
      const double r = tp[code] + fn[code] ? double(tp[code]) / (tp[code] + fn[code]) : 0.0;
      const double f1 = p + r > 0 ? 2 * p * r / (p + r) : 0.0;
      std::cout << set.fixture << " " << text::encode_utf8(code) << ": precision " << p
                << ", recall " << r << ", F1 " << f1 << "\n";
      EXPECT_GE(f1, min_f1) << text::encode_utf8(code);
    }
  }
}

}  // namespace
}  // namespace detect
}  // namespace korvelin
