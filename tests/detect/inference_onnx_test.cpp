// The model bundle and chunked classification through a real ONNX Runtime
// session, with the lookup-table fixtures of tests/fixtures/models (made by
// tools/fixtures/make_models.py): each token's scores are a fixed row of a
// table, so the model's answer follows from the text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/failure.h"
#include "detect/chunking.h"
#include "detect/model_bundle.h"
#include "detect/model_checksums.h"
#include "support/link.h"
#include "support/temp_dir.h"
#include "text/utf8.h"

namespace korvelin {

void PrintTo(const DraftEntity& d, std::ostream* os) {
  *os << "(" << text::encode_utf8(d.text) << ", " << text::encode_utf8(d.category) << ")";
}

namespace detect {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(KORVELIN_SOURCE_DIR) / "tests/fixtures/models";
const fs::path kRuntime = fs::path(KORVELIN_BINARY_DIR) / onnx_runtime_library_name();

// A resource directory of its own for one test: the model folder made of
// fixture files, and the runtime linked in from the build folder.
class ResourceDir {
 public:
  // The working fixture bundle; `config` replaces its config.json.
  ResourceDir& with_model(const fs::path& config = kFixtures / "tiny/config.json") {
    fs::create_directories(folder());
    fs::copy_file(kFixtures / "tiny/tokenizer.json", folder() / "tokenizer.json");
    fs::copy_file(kFixtures / "tiny/model_merged.onnx", folder() / "model_merged.onnx");
    fs::copy_file(config, folder() / "config.json");
    return *this;
  }
  ResourceDir& with_runtime() {
    test_support::link_or_copy(kRuntime, root() / onnx_runtime_library_name());
    return *this;
  }
  void write(const fs::path& where, const std::string& bytes) {
    fs::remove(where);
    std::ofstream(where, std::ios::binary) << bytes;
  }
  fs::path folder() const { return root() / "benim_modelim"; }
  const fs::path& root() const { return dir_.path(); }

 private:
  test_support::TempDir dir_{"inference"};
};

// The failure of loading as the error box names it.
FailureSummary load_error(const fs::path& resource_dir) {
  try {
    load_model_bundle(resource_dir);
  } catch (...) {
    return summarize(failure_chain(std::current_exception()));
  }
  ADD_FAILURE() << "loading succeeded";
  return {};
}

class Classification : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ResourceDir();
    dir_->with_model().with_runtime();
    bundle_ = new ModelBundle(load_model_bundle(dir_->root()));
  }
  static void TearDownTestSuite() {
    delete bundle_;
    delete dir_;
  }
  static DraftEntities drafts(std::u32string_view text) {
    return get_draft_entities_onnx(text, bundle_->session, bundle_->tokenizer, bundle_->id2label);
  }
  static ResourceDir* dir_;
  static ModelBundle* bundle_;
};
ResourceDir* Classification::dir_ = nullptr;
ModelBundle* Classification::bundle_ = nullptr;

std::u32string repeat(std::u32string_view word, std::size_t times) {
  std::u32string out;
  for (std::size_t i = 0; i < times; ++i)
    out += word;
  return out;
}

TEST_F(Classification, FollowsTheMergingRulesThroughTheModel) {
  struct Case {
    std::u32string text;
    DraftEntities expected;
  };
  const std::vector<Case> cases = {
      {U"Ali geldi.", {{U"Ali", U"KISI"}}},  // a name at the very start of the chunk
      {U"Al geldi.", {}},                    // 2 code points are too short
      {U"Ali, Veli geldi", {{U"Ali, Veli", U"KISI"}}},
      {U"Ali ve Veli", {{U"Ali", U"KISI"}, {U"Veli", U"KISI"}}},
      {U"Ali,Veli", {{U"Ali,Veli", U"KISI"}}},  // the "O" comma does not close the span
      {U"Ali , Veli", {{U"Ali", U"KISI"}, {U"Veli", U"KISI"}}},
      {U"Ali\nVeli", {{U"Ali\nVeli", U"KISI"}}},
      {U"Mehmet Yıldız", {{U"Mehmet Yıldız", U"KISI"}}},
      {U"Acme Holding İzmir", {{U"Acme Holding", U"KURUM"}, {U"İzmir", U"LOKASYON"}}},
      {U"Ali Ankara Veli", {{U"Ali", U"KISI"}, {U"Ankara", U"LOKASYON"}, {U"Veli", U"KISI"}}},
      {U"Zorro Garip", {{U"Zorro", U"MISC"}, {U"Garip", U""}}},
      {U"Kayıp Eşit", {}},                      // a class without an entry; a tie that "O" wins
      {U"Berabere", {{U"Berabere", U"KISI"}}},  // a tie between PER and ORG: PER
      {U"Veli Ali Veli", {{U"Veli Ali Veli", U"KISI"}}},
      {U"", {}},
      {U"\n\n  \n", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drafts(c.text), c.expected) << text::encode_utf8(c.text);
  }
}

TEST_F(Classification, ChunksAreClassifiedApartAndDraftsCollapse) {
  // 1497 code points: "Veli" cannot join this paragraph's chunk.
  const std::u32string first = repeat(U"kelime ", 212) + U"kelimeler Ali";
  ASSERT_EQ(first.size(), 1497u);
  EXPECT_EQ(drafts(first + U"\nVeli"), (DraftEntities{{U"Ali", U"KISI"}, {U"Veli", U"KISI"}}));

  const std::u32string paragraph = U"Can " + repeat(U"kelime ", 150) + U"Ali";
  int calls = 0;
  const DraftEntities found =
      get_draft_entities_onnx(paragraph + U"\n" + paragraph, bundle_->session, bundle_->tokenizer,
                              bundle_->id2label, [&calls] { ++calls; });
  EXPECT_EQ(found, (DraftEntities{{U"Can", U"KISI"}, {U"Ali", U"KISI"}}));
  EXPECT_EQ(calls, 1);  // between the two chunks only
}

TEST_F(Classification, ClassifiesLongChunksInWindowsOfAtMost512Positions) {
  // 700 tokens in one paragraph: the name lies far beyond position 512.
  EXPECT_EQ(drafts(repeat(U"kelime ", 650) + U"Ayşe Yıldız" + repeat(U" kelime", 50)),
            (DraftEntities{{U"Ayşe Yıldız", U"KISI"}}));
  // The first window holds [CLS], 510 tokens and [SEP]; the cut falls in the
  // blank between the two names, which the walk over the chunk joins again.
  EXPECT_EQ(drafts(repeat(U"kelime ", 509) + U"Ali Veli " + repeat(U"kelime ", 100)),
            (DraftEntities{{U"Ali Veli", U"KISI"}}));
}

TEST_F(Classification, ALabelTableThatIsNoObjectFailsAtTheFirstClassifiedPosition) {
  const LabelTable list{false, {}};
  EXPECT_TRUE(
      get_draft_entities_onnx(U"\n \n", bundle_->session, bundle_->tokenizer, list).empty());
  EXPECT_THROW(get_draft_entities_onnx(U"Ali", bundle_->session, bundle_->tokenizer, list), Error);
  // Without any label every position is "O".
  EXPECT_TRUE(
      get_draft_entities_onnx(U"Ali Veli", bundle_->session, bundle_->tokenizer, LabelTable{})
          .empty());
}

TEST_F(Classification, PatternDraftsFollowTheModelDrafts) {
  EXPECT_EQ(drafts(U"ali.veli@ornek.com adresine Ali yazdı; yine ali.veli@ornek.com"),
            (DraftEntities{{U"Ali", U"KISI"}, {U"ali.veli@ornek.com", U"EPOSTA"}}));
}

// A text that arrives in parts (the pages of a PDF) gives the drafts of the
// whole text and the same calls between chunks, and its chunks are
// classified as their text comes in: at most two wait for finish().
TEST_F(Classification, TextInPartsGivesTheDraftsOfTheWholeText) {
  const std::u32string names = U"Ali geldi; Mehmet Yıldız ile Acme Holding İzmir'de buluştu.";
  const std::u32string filler = repeat(U"kelime ", 100);  // 700 code points
  const std::u32string huge = repeat(U"kelime ", 700) + U"Ayşe Yıldız kisi@ornek.com.tr";
  std::vector<std::u32string> pages_of_names;
  for (int p = 0; p < 8; ++p)
    pages_of_names.push_back(names + U"\n" + filler + U"\n" + (p % 2 ? U"Veli\n" : U"\n"));
  std::vector<std::u32string> huge_in_pieces;
  for (std::size_t at = 0; at < huge.size(); at += 1000)
    huge_in_pieces.push_back(huge.substr(at, 1000));
  huge_in_pieces.push_back(U"\nAli\n");
  std::vector<std::u32string> tiny_pieces;
  const std::u32string mixed = names + U"\n\n" + filler + U"\n0532 123 45 67\n" + names;
  for (std::size_t at = 0; at < mixed.size(); at += 7)
    tiny_pieces.push_back(mixed.substr(at, 7));
  struct Case {
    const char* name;
    std::vector<std::u32string> parts;
    bool finds_drafts;
  };
  const std::vector<Case> cases = {
      {"pages of names and filler", pages_of_names, true},
      // The first page leaves 1497, 1496 and 1498 code points in the chunk:
      // "Ali" no longer fits, fits, and no longer fits after an empty page.
      {"a page ends at the chunk limit", {repeat(U"k", 1491) + U" Veli\n", U"Ali\n"}, true},
      {"a page one below the limit", {repeat(U"k", 1490) + U" Veli\n", U"Ali\n"}, true},
      {"an empty page fills the chunk", {repeat(U"k", 1492) + U" Veli\n", U"\n", U"Ali\n"}, true},
      {"empty and blank pages", {U"\n", U"\n", U"Ali Veli\n", U"\n", U" \t \n", U"Ayşe\n"}, true},
      {"only empty pages", {U"\n", U"\n", U"\n"}, false},
      {"no pages", {}, false},
      {"a single huge paragraph", {huge + U"\n"}, true},
      {"a huge paragraph split inside", huge_in_pieces, true},
      {"no line feed at the end", {U"Ali\n", U"Veli"}, true},
      {"pieces of seven code points", tiny_pieces, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u32string whole;
    for (const auto& part : c.parts)
      whole += part;
    int whole_calls = 0;
    const DraftEntities expected =
        get_draft_entities_onnx(whole, bundle_->session, bundle_->tokenizer, bundle_->id2label,
                                [&whole_calls] { ++whole_calls; });
    EXPECT_EQ(!expected.empty(), c.finds_drafts);

    for (const unsigned workers : {1u, 3u}) {
      SCOPED_TRACE(workers);
      int calls = 0;
      StreamedDrafts streamed(
          bundle_->session, bundle_->tokenizer, bundle_->id2label, [&calls] { ++calls; }, workers);
      for (const auto& part : c.parts)
        streamed.add_text(part);
      const int calls_before_finish = calls;
      EXPECT_EQ(streamed.finish(whole), expected);
      EXPECT_EQ(calls, whole_calls);
      EXPECT_LE(calls - calls_before_finish, 2);
    }
  }
}

// Chunks classified at once on several threads give the drafts of one chunk
// after the other, and of several failing chunks the first one's failure,
// however the threads' runs end in time.
TEST_F(Classification, ChunksClassifiedAtOnceGiveTheDraftsInChunkOrder) {
  const std::u32string filler = repeat(U"kelime ", 150);  // 1050 code points
  const std::u32string names[] = {U"Ali",  U"Veli Ali",      U"Acme Holding", U"Ankara",
                                  U"Ayşe", U"Mehmet Yıldız", U"İzmir",        U"Zorro"};
  std::u32string text;
  for (int i = 0; i < 40; ++i)
    text += names[i * 7 % std::size(names)] + U" " + filler + U"\n";
  // The first chunk is the slowest: its encoding needs two runs.
  const std::u32string slow_first = U"Ali " + repeat(U"kelime ", 600) + U"\n" + text;
  // "Ali" is class 1, "Ankara" class 5; neither label is a text.
  const LabelTable broken{true, {{"0", U"O"}, {"1", std::nullopt}, {"5", std::nullopt}}};
  const auto failure = [&](const std::u32string& t, unsigned workers) {
    try {
      get_draft_entities_onnx(t, bundle_->session, bundle_->tokenizer, broken, {}, workers);
    } catch (const Error& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  const auto in_order = [&](const std::u32string& t, unsigned workers) {
    int calls = 0;
    const DraftEntities found = get_draft_entities_onnx(
        t, bundle_->session, bundle_->tokenizer, bundle_->id2label, [&calls] { ++calls; }, workers);
    return std::make_pair(found, calls);
  };
  const auto one_at_a_time = in_order(slow_first, 1);
  EXPECT_EQ(one_at_a_time.first.front(), (DraftEntity{U"Ali", U"KISI"}));
  EXPECT_EQ(one_at_a_time.second, 40);
  const std::string first_failure = failure(slow_first, 1);
  EXPECT_THAT(first_failure, ::testing::HasSubstr("class 1 "));
  for (const unsigned workers : {2u, 4u, 16u}) {
    SCOPED_TRACE(workers);
    EXPECT_EQ(in_order(slow_first, workers), one_at_a_time);
    EXPECT_EQ(in_order(text, workers), in_order(text, 1));
    EXPECT_EQ(failure(slow_first, workers), first_failure);
  }
}

TEST(InferenceSession, UsesTheFirstOutputAndBreaksTiesToTheLowestIndex) {
  ResourceDir dir;
  dir.with_model().with_runtime();
  InferenceSession session(dir.folder() / "model_merged.onnx",
                           dir.root() / onnx_runtime_library_name());
  // Token ids: [CLS]=2 (class 1), Ali=5 (1), Eşit=20 (tie 0/1), Berabere=21 (tie 1/3),
  // [SEP]=3 (class 5). The second output, the negated scores, would say otherwise.
  const std::vector<std::int64_t> ids{2, 5, 20, 21, 3};
  const std::vector<std::int64_t> ones(ids.size(), 1), zeros(ids.size(), 0);
  EXPECT_EQ(session.classify(ids, ones, zeros), (std::vector<std::size_t>{1, 1, 0, 1, 5}));
  EXPECT_THROW(session.classify({}, {}, {}), Error);
}

TEST(InferenceSession, AModelThatRejectsTheInputsFailsTheClassification) {
  ResourceDir dir;
  dir.with_model().with_runtime();
  fs::copy_file(kFixtures / "wrong_inputs.onnx", dir.folder() / "model_merged.onnx",
                fs::copy_options::overwrite_existing);
  ModelBundle bundle = load_model_bundle(dir.root());
  try {
    get_draft_entities_onnx(U"Ali", bundle.session, bundle.tokenizer, bundle.id2label);
    ADD_FAILURE() << "classification succeeded";
  } catch (const Error& e) {
    EXPECT_EQ(kind_name(e.kind()), "OrtException");
  }
}

TEST(LoadModelBundle, ReadsTheLabelTableOrNone) {
  ResourceDir dir;
  dir.with_model().with_runtime();
  EXPECT_EQ(load_model_bundle(dir.root()).id2label.labels.at("1"), U"B-PER");
  EXPECT_EQ(read_id2label(kFixtures / "configs/no_id2label.json"), LabelTable{});
  EXPECT_EQ(read_id2label(kFixtures / "configs/id2label_list.json"), (LabelTable{false, {}}));
  // Labels that are no text are kept as such; classification reports them.
  dir.write(dir.root() / "odd.json", R"({"id2label": {"0": "O", "1": 7, "2": null, "3": "İ"}})");
  EXPECT_EQ(
      read_id2label(dir.root() / "odd.json"),
      (LabelTable{true, {{"0", U"O"}, {"1", std::nullopt}, {"2", std::nullopt}, {"3", U"İ"}}}));
}

TEST(LoadModelBundle, ReportsEachBrokenFileWithItsComponentsError) {
  struct Case {
    const char* config;
    const char* kind;
  };
  for (const Case& c :
       {Case{"damaged.json", "JSONDecodeError"}, Case{"bom.json", "JSONDecodeError"},
        Case{"array.json", "TypeError"}, Case{"bad_utf8.json", "Utf8Error"}}) {
    ResourceDir dir;
    dir.with_model(kFixtures / "configs" / c.config).with_runtime();
    const FailureSummary failure = load_error(dir.root());
    EXPECT_EQ(failure.kind, c.kind) << c.config;
    // The file comes first, then what its reader said of it.
    EXPECT_THAT(failure.message,
                ::testing::StartsWith((dir.folder() / "config.json").string() + ": "));
  }

  ResourceDir no_folder;
  no_folder.with_runtime();
  EXPECT_EQ(load_error(no_folder.root()).kind, "FileNotFoundError");

  ResourceDir no_config;
  no_config.with_model().with_runtime();
  fs::remove(no_config.folder() / "config.json");
  EXPECT_EQ(load_error(no_config.root()).kind, "FileNotFoundError");

  // The model is read before the configuration, the tokenizer before both.
  ResourceDir broken;
  broken.with_model(kFixtures / "configs/damaged.json").with_runtime();
  broken.write(broken.folder() / "model_merged.onnx", "not a model");
  EXPECT_EQ(load_error(broken.root()).kind, "OrtException");
  broken.write(broken.folder() / "tokenizer.json", "{");
  EXPECT_EQ(load_error(broken.root()).kind, "TokenizerError");
}

// A model that cannot find a person, an organisation or a place would let a
// run call a readable document masked.
TEST(LoadModelBundle, ALabelTableWithoutPersonOrganisationOrPlaceIsAModelError) {
  const struct {
    const char* name;
    const char* config;
  } cases[] = {
      {"no id2label", R"({"architectures": ["BertForTokenClassification"]})"},
      {"an empty id2label", R"({"id2label": {}})"},
      {"only O", R"({"id2label": {"0": "O", "1": "O"}})"},
      {"other types only", R"({"id2label": {"0": "O", "1": "B-MISC", "2": "I-DATE", "3": "PER"}})"},
      {"labels that are no texts", R"({"id2label": {"0": "O", "1": 1, "2": ["B-PER"]}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResourceDir dir;
    dir.with_model().with_runtime();
    dir.write(dir.folder() / "config.json", c.config);
    const FailureSummary e = load_error(dir.root());
    EXPECT_EQ(e.kind, "ModelError");
    EXPECT_EQ(e.message.rfind("Modelde kişi/kurum/yer etiketi yok (", 0), 0u) << e.message;
  }
  for (const char* config :
       {R"({"id2label": {"0": "O", "1": "I-LOC"}})", R"({"id2label": {"0": "O", "5": "B-ORG"}})"}) {
    ResourceDir dir;
    dir.with_model().with_runtime();
    dir.write(dir.folder() / "config.json", config);
    EXPECT_NO_THROW(load_model_bundle(dir.root())) << config;
  }
}

TEST(Sha256, GivesTheStandardDigests) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(sha256_hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // Fed in pieces that straddle the 64-byte blocks.
  test_support::TempDir dir{"sha"};
  std::string bytes;
  for (int i = 0; i < 200000; ++i)
    bytes += static_cast<char>(i * 7);
  std::ofstream(dir.path() / "f", std::ios::binary) << bytes;
  EXPECT_EQ(sha256_file_hex(dir.path() / "f"), sha256_hex(bytes));
}

// SHA256SUMS beside the model: damaged weights are caught before they load.
TEST(LoadModelBundle, AFolderWithAChecksumManifestMustMatchIt) {
  const auto manifest_of = [](const fs::path& folder) {
    std::string text;
    for (const char* name : {"config.json", "model_merged.onnx", "tokenizer.json"})
      text += sha256_file_hex(folder / name) + "  " + name + "\n";
    return text;
  };
  {
    ResourceDir dir;
    dir.with_model().with_runtime();
    dir.write(dir.folder() / "SHA256SUMS", manifest_of(dir.folder()));
    EXPECT_NO_THROW(load_model_bundle(dir.root()));
  }
  const struct {
    const char* name;
    std::function<void(ResourceDir&)> damage;
    const char* names;  // the file the message names
  } cases[] = {
      {"a changed byte in the weights",
       [](ResourceDir& d) {
         std::string model = test_support::read_file(d.folder() / "model_merged.onnx");
         model[model.size() / 2] ^= 1;
         d.write(d.folder() / "model_merged.onnx", model);
       },
       "model_merged.onnx"},
      {"a listed file that is gone",
       [](ResourceDir& d) { fs::remove(d.folder() / "tokenizer.json"); }, "tokenizer.json"},
      {"a file the manifest leaves out",
       [](ResourceDir& d) {
         std::string m = test_support::read_file(d.folder() / "SHA256SUMS");
         m = m.substr(0, m.find('\n') + 1);  // config.json only
         d.write(d.folder() / "SHA256SUMS", m);
       },
       "tokenizer.json"},
      {"a line of another shape",
       [](ResourceDir& d) { d.write(d.folder() / "SHA256SUMS", "abc  config.json\n"); },
       "SHA256SUMS"},
      {"a name outside the folder",
       [](ResourceDir& d) {
         d.write(d.folder() / "SHA256SUMS", test_support::read_file(d.folder() / "SHA256SUMS") +
                                                std::string(64, '0') + "  ../korvelin\n");
       },
       "../korvelin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResourceDir dir;
    dir.with_model().with_runtime();
    dir.write(dir.folder() / "SHA256SUMS", manifest_of(dir.folder()));
    c.damage(dir);
    const FailureSummary e = load_error(dir.root());
    EXPECT_EQ(e.kind, "ModelError");
    EXPECT_NE(e.message.find(c.names), std::string::npos) << e.message;
  }
}

// The shipped folder's manifest covers every file in it: a model swapped in
// later without a new manifest fails here, not in a user's run.
TEST(ShippedModelFolder, ItsChecksumManifestMatchesItsFiles) {
  const fs::path folder = fs::path(KORVELIN_SOURCE_DIR) / "resources" / kModelFolderName;
  const std::vector<ManifestEntry> entries =
      parse_checksum_manifest(test_support::read_file(folder / kChecksumManifestName));
  std::vector<std::string> listed, present;
  for (const ManifestEntry& e : entries)
    listed.push_back(e.name);
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != kChecksumManifestName)
      present.push_back(e.path().filename().string());
  std::sort(listed.begin(), listed.end());
  std::sort(present.begin(), present.end());
  EXPECT_EQ(listed, present);
  EXPECT_NO_THROW(
      verify_model_folder(folder, {"tokenizer.json", "model_merged.onnx", "config.json"}));
}

TEST(LoadModelBundle, AMissingOrBrokenRuntimeIsAnError) {
  ResourceDir missing;
  missing.with_model();
  const FailureSummary absent = load_error(missing.root());
  EXPECT_EQ(absent.kind, "OSError");
  // What was loaded, then what the system's loader said.
  EXPECT_THAT(absent.message, ::testing::StartsWith(
                                  "ONNX Runtime could not be loaded from " +
                                  (missing.root() / onnx_runtime_library_name()).string() + ": "));
  EXPECT_GT(absent.message.size(),
            std::string("ONNX Runtime could not be loaded from ").size() +
                (missing.root() / onnx_runtime_library_name()).string().size() + 2);

  ResourceDir broken;
  broken.with_model();
  broken.write(broken.root() / onnx_runtime_library_name(), "not a shared library");
  EXPECT_EQ(load_error(broken.root()).kind, "OSError");
}

}  // namespace
}  // namespace detect
}  // namespace korvelin
