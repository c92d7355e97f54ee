// Differential test: our tokenizer against the Hugging Face tokenizers
// bindings (npm tokenizers@0.23.2, run through tools/tokenizer-oracle) on
// thousands of generated Turkish texts, for every committed fixture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "support/temp_dir.h"
#include "text/utf8.h"
#include "tokenizer/tokenizer.h"

namespace {

namespace fs = std::filesystem;
using korvelin::tokenizer::Encoding;
using korvelin::tokenizer::Tokenizer;
using nlohmann::json;

// A small deterministic generator, so that the texts are the same on every
// standard library.
class Rng {
 public:
  // The seed must not be zero: the shifts and XORs of next() leave a zero state at zero, so it
  // would return 0 for ever.
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  // One xorshift step on 64 bits; unsigned shifts drop the bits that leave the word, so the result
  // is the same on every platform. From state 1 the three lines give 8193, then 8257, then
  // 1082269761. The order of the shifts is part of the sequence: changing it changes every
  // generated text.
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Gives 0 to n - 1. n must not be zero, since the modulo would then divide by zero. Each call
  // uses up one draw, so an added or removed call shifts whatever is generated after it.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // percent is meant to lie between 0 and 100: chance(15) holds for the draws 0 to 14 out of 0 to
  // 99. A negative value would turn into a huge unsigned one and hold for every draw.
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

 private:
  std::uint64_t state_;
};

const std::vector<std::u32string>& words() {
  static const std::vector<std::u32string> w = {U"İstanbul",
                                                U"istanbul",
                                                U"ISTANBUL",
                                                U"Ankara'da",
                                                U"Ali'nin",
                                                U"Ayşe’nin",
                                                U"ılık",
                                                U"ağaç",
                                                U"şoför",
                                                U"Çağrı",
                                                U"öğretmen",
                                                U"Ümraniye",
                                                U"KIRMIZI",
                                                U"İĞNE",
                                                U"IĞDIR",
                                                U"dosyası",
                                                U"kullanıcı",
                                                U"bulunamadı",
                                                U"geçersiz",
                                                U"seçenek",
                                                U"dizin",
                                                U"Mehmet",
                                                U"Yılmaz",
                                                U"Öztürk",
                                                U"Şahin",
                                                U"Kadıköy",
                                                U"Beşiktaş",
                                                U"Üsküdar",
                                                U"mahallesi",
                                                U"sokak",
                                                U"No:5",
                                                U"Daire",
                                                U"TÜBİTAK",
                                                U"A.Ş.",
                                                U"Ltd.",
                                                U"Şti.",
                                                U"belirtilmemiş",
                                                U"yapılandırma",
                                                U"çalıştırılamıyor",
                                                U"Türkiye",
                                                U"Cumhuriyeti",
                                                U"Kimlik",
                                                U"ve",
                                                U"ile",
                                                U"için",
                                                U"değil",
                                                U"bir",
                                                U"bu",
                                                U"da",
                                                U"de",
                                                U"mi",
                                                U"mı",
                                                U"files",
                                                U"error",
                                                U"The",
                                                U"Hello",
                                                U"naïve",
                                                U"café",
                                                U"Ærø",
                                                U"straße",
                                                U"ΣΑΣ",
                                                U"σοφός",
                                                U"Москва",
                                                U"العربية",
                                                U"עברית",
                                                U"हिन्दी",
                                                U"ภาษาไทย",
                                                U"한국어",
                                                U"日本語",
                                                U"カタカナ"};
  return w;
}

// Entries are joined to their neighbours by generate(), sometimes with an empty separator, so a
// lone U+0301 can land on the last letter of the word before it and an added token can touch a
// word. Such contacts exercise normalisation and token matching across the borders of entries,
// which testing each entry alone would not.
const std::vector<std::u32string>& oddities() {
  static const std::vector<std::u32string> o = {
      // digits and numbers
      U"2024", U"0532 123 45 67", U"3,5", U"½", U"²", U"٣٤", U"Ⅻ", U"①", U"12.05.2023", U"+90",
      U"%15",
      // punctuation and apostrophes
      U".", U",", U";", U":", U"!", U"?", U"(", U")", U"[", U"]", U"{", U"}", U"\"", U"'", U"’",
      U"‘", U"“", U"”", U"«", U"»", U"-", U"–", U"—", U"…", U"/", U"\\", U"@", U"#", U"&", U"*",
      U"+", U"=", U"<", U">", U"|", U"~", U"^", U"`", U"_", U"ʼ", U"..", U"...", U"¿", U"§", U"¶",
      U"·", U"•", U"€", U"₺", U"$", U"©",
      // outside the BMP
      U"😀", U"👍🏽", U"🇹🇷", U"🥰", U"🫠", U"𝐀𝐁", U"𠀀", U"𝟘", U"🧑‍💻",
      // controls and formats
      U"\u0000", U"\u0001", U"\u0007", U"\u001b", U"\u007f", U"\u0085", U"\u200b", U"\u200d",
      U"\u00ad", U"\ufeff", U"\ufffd", U"\u2028", U"\u2029", U"\u0600", U"\U000e0041", U"\ue000",
      U"\U000f0000", U"\u0378", U"\U0001fb00",
      // Chinese and other CJK
      U"中国", U"北京市", U"漢字", U"豈", U"㐀", U"𪜀", U"〇", U"。",
      // combining marks and normalisation
      U"e\u0301", U"i\u0307", U"a\u0308\u0323", U"\u0301", U"\u1e0b\u0323", U"ệ", U"ﬁ", U"ｆｕｌｌ",
      U"ǅ", U"ẞ", U"\u2126", U"\u212b", U"\u0958", U"\u0344", U"ſ", U"Ǆ", U"\u1100\u1161\u11a8",
      U"가", U"ﾊﾟ", U"\u0f73", U"\u1fb3\u0345", U"o\u0328\u0304",
      // spaces
      U" ", U"  ", U"\t", U"\n", U"\r\n", U"\u00a0", U"\u2003", U"\u3000", U"\u202f", U"\u1680",
      U"\u001c", U"\u001f", U"\u180e", U"\u000b", U"\u000c", U"\u205f",
      // literal special and added tokens
      U"[CLS]", U"[SEP]", U"[MASK]", U"[UNK]", U"[PAD]", U"<s>", U"</s>", U"<mask>", U"<unk>",
      U"<pad>", U"<kişi>", U"<KİŞİ>", U"[ADRES]", U"merhaba", U"Merhaba", U"MERHABA", U"xmerhaba",
      U"merhabalar", U"e-posta", U"E-POSTA", U"[cls]", U"▁", U"▁▁", U"##", U"##a"};
  return o;
}

// Repetition sets the weights: six of the 18 entries are a plain space, so a third of the picks
// are one, and two are empty, so one pick in nine glues its neighbours together.
const std::vector<std::u32string>& separators() {
  static const std::vector<std::u32string> s = {
      U" ",  U" ",  U" ",  U" ",  U" ",      U" ",      U"",       U"",     U"  ",
      U"\n", U"\t", U", ", U". ", U"\u00a0", U"\u2009", U"\u3000", U" \n ", U"\r\n"};
  return s;
}

// Builds one unbroken run of letters from the alphabet below. Many of these letters take two bytes
// in UTF-8, so a length limit counted in bytes would act at another place than one counted in
// characters.
std::u32string long_word(Rng& rng) {
  static const std::u32string letters = U"abcçdefgğhıijklmnoöprsştuüvyzİIĞŞÇÖÜ";
  // The length runs from 8 to 157 characters, which falls on both sides of a limit of 100
  // characters per word.
  std::size_t len = 8 + rng.below(150);
  std::u32string w;
  for (std::size_t i = 0; i < len; ++i)
    w.push_back(letters[rng.below(letters.size())]);
  return w;
}

std::u32string generate(Rng& rng) {
  // One draw decides the shape of the text: 0 and 1 give an empty one, 2 and 3 a run of
  // separators, 4 to 89 a mix of up to 25 parts, and 90 to 99 a mix of up to 120.
  std::size_t kind = rng.below(100);
  if (kind < 2)
    return U"";
  if (kind < 4) {
    std::u32string blank;
    // The count of one to four is drawn once, in the initialiser. The run is not strictly white
    // space, as separators() also holds a comma and a full stop with a blank, and it may come out
    // empty when empty separators are picked.
    for (std::size_t i = 0, n = 1 + rng.below(4); i < n; ++i) {
      blank += separators()[rng.below(separators().size())];
    }
    return blank;
  }
  std::u32string text;
  // Leading separators are added on their own chance, because a text that starts with a blank
  // takes other paths than one that does not, for instance where a prefix is put before the first
  // word.
  if (rng.chance(15))
    text += separators()[rng.below(separators().size())];
  std::size_t n = 1 + rng.below(kind < 90 ? 25 : 120);
  for (std::size_t i = 0; i < n; ++i) {
    // Of 100 draws, 0 to 54 pick a word, 55 to 94 an oddity and 95 to 99 a long run of letters.
    // Each part needs a fresh draw; reusing kind would tie the parts to the length class of the
    // text.
    std::size_t pick = rng.below(100);
    if (pick < 55) {
      text += words()[rng.below(words().size())];
    } else if (pick < 95) {
      text += oddities()[rng.below(oddities().size())];
    } else {
      text += long_word(rng);
    }
    // No separator follows the last part here, so whether the text ends in one is left to the 15
    // percent chance after the loop.
    if (i + 1 < n)
      text += separators()[rng.below(separators().size())];
  }
  if (rng.chance(15))
    text += separators()[rng.below(separators().size())];
  return text;
}

// The 14 fixed texts come first, whatever the seed, and count includes them: the default of 3000
// leaves 2986 to generate. A count below 14 still gives all 14. The runs of 100 and 101 letters
// sit right at a limit of 100 characters per word, which random lengths would seldom hit.
std::vector<std::u32string> texts_for(std::uint64_t seed, std::size_t count) {
  std::vector<std::u32string> texts = {
      U"",
      U" ",
      U"Merhaba dünya!",
      U"İSTANBUL'da ılık bir gün; Ayşe’nin kedisi ağaçta.",
      U"[CLS] Ali [SEP] Veli [MASK]",
      U"<s>Merhaba</s> <mask> dünya <mask>",
      U"merhaba merhaba,merhaba xmerhaba merhaba",
      U"  baştaki ve sondaki boşluklar  ",
      U"中国 北京市 a中b",
      U"e\u0301\u0301 \u0301x",
      std::u32string(100, U'a'),
      std::u32string(101, U'a'),
      std::u32string(12, U'ş'),
      std::u32string(13, U'ş'),
  };
  Rng rng(seed);
  while (texts.size() < count)
    texts.push_back(generate(rng));
  return texts;
}

std::string quote(const std::u32string& text) {
  return json(korvelin::text::encode_utf8(text)).dump(-1, ' ', true);
}

// Uses the same keys as the reference's lines, so that both can be compared by eye in a failure
// message. The offsets start as an explicit array because a default json value would print as null
// for an encoding without tokens.
std::string describe(const Encoding& e) {
  json j;
  j["ids"] = e.ids;
  j["mask"] = e.attention_mask;
  j["types"] = e.type_ids;
  json offsets = json::array();
  for (const auto& [s, t] : e.offsets)
    offsets.push_back({s, t});
  j["offsets"] = offsets;
  return j.dump();
}

// Compares exactly, in value and in order. A missing key or a value of the wrong type makes at()
// or get() throw, which fails the test rather than passing for a mere difference.
bool same(const Encoding& e, const json& r) {
  if (r.at("ids").get<std::vector<std::int64_t>>() != e.ids)
    return false;
  if (r.at("mask").get<std::vector<std::int64_t>>() != e.attention_mask)
    return false;
  if (r.at("types").get<std::vector<std::int64_t>>() != e.type_ids)
    return false;
  const json& offsets = r.at("offsets");
  if (offsets.size() != e.offsets.size())
    return false;
  // The sizes were found equal above, so one index serves both sides. The reference gives a span
  // as a two-element array of start and end.
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (offsets[i][0].get<std::size_t>() != e.offsets[i].first ||
        offsets[i][1].get<std::size_t>() != e.offsets[i].second) {
      return false;
    }
  }
  return true;
}

class TokenizerOracle : public ::testing::TestWithParam<const char*> {};

// The whole batch goes through the reference in a single run: the texts are written to a file, the
// oracle writes one JSON line for each, and the two sides are then matched by position. Starting a
// process per text would be far slower.
TEST_P(TokenizerOracle, MatchesTheReferenceOnGeneratedTexts) {
  const fs::path fixture = fs::path(KORVELIN_SOURCE_DIR) / "tests/fixtures/tokenizers" / GetParam();
  const fs::path oracle = fs::path(KORVELIN_SOURCE_DIR) / "tools/tokenizer-oracle/run-oracle";
  const korvelin::test_support::TempDir scratch("tokenizer-oracle");
  const fs::path& dir = scratch.path();
  const fs::path input = dir / "texts.jsonl";
  const fs::path output = dir / "reference.jsonl";
  const fs::path errors = dir / "stderr.txt";

  // A longer or different run for exploration: KORVELIN_TOKENIZER_ORACLE_TEXTS
  // and KORVELIN_TOKENIZER_ORACLE_SEED; the suite uses the fixed default.
  const char* count_env = std::getenv("KORVELIN_TOKENIZER_ORACLE_TEXTS");
  const char* seed_env = std::getenv("KORVELIN_TOKENIZER_ORACLE_SEED");
  // A variable that is set but empty, or does not start with a number, makes std::stoul or
  // std::stoull throw, so a mistyped setting fails the test instead of falling back to the
  // default.
  const std::size_t count = count_env ? std::stoul(count_env) : 3000;
  const std::uint64_t seed = seed_env ? std::stoull(seed_env) : 20240611;
  const std::vector<std::u32string> texts = texts_for(seed, count);
  {
    // The inner scope closes the stream before the oracle starts; otherwise the last lines could
    // still sit in the buffer and the oracle would read a shortened file.
    std::ofstream out(input, std::ios::binary);
    for (const auto& t : texts)
      out << quote(t) << '\n';
  }
  // The single quotes keep a blank in a path from splitting it into two arguments. Standard error
  // goes to a file of its own so that warnings cannot mix with the JSON lines on standard output.
  const std::string command = "'" + oracle.string() + "' '" + fixture.string() + "' '" +
                              input.string() + "' > '" + output.string() + "' 2> '" +
                              errors.string() + "'";
  const int status = std::system(command.c_str());
  std::string stderr_text;
  {
    // Read before the status is checked, so that the assertion can quote what the oracle printed.
    // If it printed nothing, the text is simply empty.
    std::ifstream in(errors);
    std::stringstream ss;
    ss << in.rdbuf();
    stderr_text = ss.str();
  }
  // No silent pass: the reference must have run.
  ASSERT_EQ(status, 0) << "the tokenizer oracle failed (npm install or node): " << stderr_text;

  std::vector<json> reference;
  {
    std::ifstream in(output);
    std::string line;
    while (std::getline(in, line)) {
      // Blank lines are no results and are skipped. Any other line that is not JSON makes the
      // parser throw and the test fail.
      if (!line.empty())
        reference.push_back(json::parse(line));
    }
  }
  // Results are paired with texts by index alone, so one lost or extra line would set every later
  // text against the wrong result. A wrong count therefore ends the test here.
  ASSERT_EQ(reference.size(), texts.size()) << stderr_text;

  const Tokenizer tokenizer = Tokenizer::from_file(fixture);
  std::size_t failures = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const json& r = reference[i];
    // Where the reference refuses a text, ours must refuse it too. Such an entry is not passed to
    // same(), and a failure here is reported by EXPECT_THROW itself, outside the failures counter.
    if (r.contains("error")) {
      EXPECT_THROW(tokenizer.encode(texts[i]), korvelin::Error)
          << "the reference fails on " << quote(texts[i]) << ": " << r["error"];
      continue;
    }
    // An exception here is not caught in the loop: it fails the test for this fixture and leaves
    // the remaining texts uncompared.
    Encoding e = tokenizer.encode(texts[i]);
    if (!same(e, r)) {
      // The counter goes up for every difference, but details are printed for the first eight, so
      // that one systematic error does not flood the log with thousands of texts. The check after
      // the loop gives the total.
      if (++failures <= 8) {
        ADD_FAILURE() << "text " << i << ": " << quote(texts[i]) << "\n  ours:      " << describe(e)
                      << "\n  reference: " << r.dump();
      }
    }
  }
  EXPECT_EQ(failures, 0u) << "of " << texts.size() << " texts";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TokenizerOracle,
                         ::testing::Values("bert-uncased.json", "bert-cased.json",
                                           "sequence-wordpiece.json", "whitespace-nfkc.json",
                                           "unigram-metaspace.json", "unigram-first.json",
                                           "bert-metaspace-bytes.json", "nfkd-punctuation.json",
                                           "xlmr-precompiled.json"),
                         [](const auto& param_info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so bert-uncased.json becomes bert_uncased. The results must
                           // stay distinct: two fixtures that differ only in the extension, or in
                           // a hyphen against an underscore, would clash.
                           std::string name = param_info.param;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name) {
                             if (c == '-')
                               c = '_';
                           }
                           return name;
                         });

}  // namespace
