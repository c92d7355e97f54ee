// The detectors and the regex wrapper against python3's re on generated texts
// rich in the hard cases of the matching rules. Deterministic: a fixed seed and
// a generator of our own, so every run and every machine sees the same texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../text/oracle_run.h"
#include "detect/identifiers.h"
#include "detect/patterns.h"
#include "text/regex.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace korvelin::detect {
namespace {

// Seeded source of the random draws behind the generated texts. Every draw goes through next() and
// moves the one state_, so a text depends on the seed and on the whole sequence of draws before
// it: adding, dropping or reordering a draw changes the texts that follow. Pass it by reference,
// since a copy would repeat the same numbers.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {  // splitmix64
    // The sum wraps modulo 2^64, which is defined for unsigned integers. Only this line changes
    // state_; the mixing below works on the copy in z.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. n must not be zero, as the remainder would then be undefined.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // The list must not be empty. The result refers into v, so v has to outlive it.
  template <typename T>
  const T& pick(const std::vector<T>& v) {
    return v[below(v.size())];
  }

  // A letter in a random case, with i, s and k also as İ/ı, ſ and the Kelvin sign.
  std::u32string varied_case(std::u32string_view word) {
    std::u32string out;
    for (char32_t c : word) {
      // Drawn once per character before any branch, so a word uses as many draws as it has
      // characters. An s becomes ſ at 0, S at 1 or 2, s at 3 or 4, and stays as it is from 5 to 7.
      const std::size_t r = below(8);
      // The four forms of i are handled first and apart from the rest: any of them may turn into
      // any other, and since 8 is a multiple of 4, r % 4 picks them equally often.
      if (c == U'i' || c == U'I' || c == U'İ' || c == U'ı') {
        out.push_back(std::u32string_view(U"iIİı")[r % 4]);
      } else if ((c == U's' || c == U'S') && r == 0) {
        out.push_back(U'ſ');
      } else if ((c == U'k' || c == U'K') && r == 0) {
        out.push_back(0x212A);
      } else if (r < 3) {
        out += text_case(c, true);
      } else if (r < 5) {
        out += text_case(c, false);
      } else {
        out.push_back(c);
      }
    }
    return out;
  }

 private:
  // Maps by position: the character's index in one alphabet selects its partner in the other. Both
  // strings must keep the same length and order. A character not found, such as a digit or a dot,
  // comes back unchanged.
  static std::u32string text_case(char32_t c, bool upper) {
    static const std::u32string lower = U"abcçdefgğhjlmnoöpqrsştuüvwxyz";
    static const std::u32string higher = U"ABCÇDEFGĞHJLMNOÖPQRSŞTUÜVWXYZ";
    const auto& from = upper ? lower : higher;
    const auto& to = upper ? higher : lower;
    const auto at = from.find(c);
    return std::u32string(1, at == std::u32string::npos ? c : to[at]);
  }
  std::uint64_t state_;
};

// Picked with equal chance per entry, so entries listed more than once, such as the at sign, the
// dot and the blank, come up more often. An entry may hold several code points, as the CR LF pair
// does.
const std::vector<std::u32string> kSingles = {
    // Letters, Turkish and the case-rule specials, combining marks.
    U"a", U"e", U"i", U"k", U"l", U"m", U"n", U"o", U"s", U"t", U"x", U"z", U"A", U"E", U"I", U"K",
    U"M", U"N", U"S", U"Z", U"ç", U"ğ", U"ı", U"ö", U"ş", U"ü", U"Ç", U"Ğ", U"İ", U"Ö", U"Ş", U"Ü",
    U"â", U"ſ", U"\u212A", U"\u0307", U"\u0301", U"ß", U"é",
    // Digits of several scripts and other numbers.
    U"0", U"1", U"2", U"3", U"5", U"9", U"٣", U"٥", U"۵", U"५", U"５", U"²", U"½", U"Ⅻ",
    // Every whitespace character of the rules, and neighbours that are not whitespace.
    U"\t", U"\n", U"\v", U"\f", U"\r", U"\u001c", U"\u001d", U"\u001e", U"\u001f", U" ", U" ", U" ",
    U"\u0085", U"\u00a0", U"\u1680", U"\u2000", U"\u2005", U"\u200a", U"\u2028", U"\u2029",
    U"\u202f", U"\u205f", U"\u3000", U"\u200b", U"\u180e", U"\r\n",
    // Punctuation, apostrophes and symbols.
    U"'", U"’", U"₺", U".", U".", U",", U":", U"/", U"-", U"+", U"@", U"@", U"_", U"%", U"(", U")",
    U";"};

// Written in lower case because varied_case changes the letters on the way into a text. The
// spacing variants of "no:" and the near misses "subat" and "eylul", which are not accepted as
// months, are there on purpose.
const std::vector<std::u32string> kWords = {
    U"mah.",    U"mahallesi", U"sok.",    U"sokak",    U"cad.",     U"caddesi", U"bulvarı",
    U"no",      U"no:",       U"no :",    U"no: ",     U"istanbul", U"ankara",  U"izmir",
    U"bursa",   U"adana",     U"ocak",    U"şubat",    U"mart",     U"nisan",   U"mayıs",
    U"haziran", U"temmuz",    U"ağustos", U"eylül",    U"ekim",     U"kasım",   U"aralık",
    U"subat",   U"eylul",     U"ahmet",   U"ayşe'nin", U"yılmaz",   U"bey",     U"hanım",
    U"ve",      U"bir",       U"tel:",    U"ali",      U"veli",     U"com",     U"tr"};

const std::vector<std::u32string> kChunks = {
    U"ali.veli@ornek.com.tr", U"x@y.z", U"bilgi@ab.cd'ye", U"a@b.c@d.ef", U"0532 123 45 67",
    U"+90 532 123 45 67", U"+905321234567", U"0 532 123 45 67", U"12345321234567890", U"12.05.2023",
    U"1/2/23", U"01.02/2023", U"15 Ocak 2023", U"3 mayis 2021", U"34710", U"123456", U"99.99.9999",
    U"1.2.2023.4", U"Ali Bey", U"Ayşe Hanım'ın",
    // What the identifier detectors look for.
    U"TR33 0006 1005 1978 6457 8413 26", U"10000000146", U"VKN: 1234567890", U"(0216) 555 33 44",
    U"+49 30 5555 1234", U"2024-05-17", U"Haziran 2023", U"March 2, 2023", U"Barbaros Mah."};

// Returns exactly n code points, with digits of other scripts among the ASCII ones, so a run can
// test what counts as a digit.
std::u32string digits(Generator& g, std::size_t n) {
  static const std::vector<std::u32string> d = {U"0", U"1", U"2", U"3", U"4", U"5",
                                                U"6", U"7", U"9", U"٣", U"５"};
  std::u32string out;
  for (std::size_t k = 0; k < n; ++k)
    out += g.below(6) == 0 ? g.pick(d) : g.pick(d).substr(0, 1);
  return out;
}

// Joins 1 to 30 tokens without adding a separator, so pieces often touch and produce the glued-on
// letters and digits that word boundaries depend on. The text can come out empty, because some
// tokens add nothing.
std::u32string generate_text(Generator& g) {
  std::u32string text;
  const std::size_t tokens = 1 + g.below(30);
  for (std::size_t t = 0; t < tokens; ++t) {
    // The number of cases sets the weights out of 11: single characters 3, words 2, chunks 1,
    // digit runs 2, long stretches 1, and a blank or nothing 2.
    switch (g.below(11)) {
      case 0:
      case 1:
      case 2:
        text += g.pick(kSingles);
        break;
      case 3:
      case 4:
        text += g.varied_case(g.pick(kWords));
        break;
      case 5:
        text += g.below(3) == 0 ? g.varied_case(g.pick(kChunks)) : g.pick(kChunks);
        break;
      case 6:
      case 7:
        text += digits(g, 1 + g.below(12));
        break;
      case 8:
        // Now and then a stretch long enough to reach the bound of an address run.
        if (g.below(8) == 0)
          text += std::u32string(120 + g.below(60), g.below(2) == 0 ? U' ' : U'x');
        break;
      default:
        text += g.below(2) == 0 ? U" " : U"";
        break;
    }
  }
  return text;
}

// The two flags are passed on by position, both to the oracle's JSON and to RegexFlags, so their
// order matters.
struct ExtraPattern {
  std::u32string pattern;
  bool ignore_case;
  bool dot_all;
};

std::vector<ExtraPattern> extra_patterns() {
  // An optional apostrophe and ending, then a word boundary. After "Ali Bey" it takes the "'in" of
  // "Ali Bey'in" too, but "Ali Beyler" gives no match, as no boundary follows the y.
  const std::u32string suffix = U"(?:\\s*['’]\\s*[a-zA-ZçğıöşüÇĞIÖŞÜ]+)?\\b";
  return {
      {U"\\s*['’]\\s*[a-z]+", true, false},
      {U"\\s*['’]\\s*[a-zA-ZçğıöşüÇĞIÖŞÜ]+", false, false},
      {U"\\bBey\\b", false, false},
      {U"\\bbey\\b", true, false},
      {U"\\b" + text::escape(U"Ali Bey") + suffix, false, false},
      {U"\\b" + text::escape(U"Ayşe Hanım") + suffix, true, false},
      {U"\\b" + text::escape(U"ali.veli@ornek.com.tr") + suffix, false, false},
      {U"\\b" + text::escape(U"12.05.2023") + U"\\b", false, false},
      {U"\\w+", false, false},
      {U"\\W+", true, false},
      {U"\\d+|\\s+", false, false},
      {U"\\b\\w", false, false},
      {U"[^\\s\\d]+", true, false},
      {U"i.s", true, false},
      {U"k.*?\\b", true, true},
      {U"[a-zçğıöşü]+", true, false},
      // Sets large enough to take the general path of case folding.
      {U"[\\u0041-\\u0200]+", true, false},
      {U"[^\\u0000-\\u0150\\s]+", true, false},
  };
}

// Sorts by code point and keeps duplicates, so the comparison still notices a record that appears
// once too often.
std::vector<std::u32string> sorted_words(const nlohmann::json& list) {
  std::vector<std::u32string> out;
  for (const auto& w : list)
    out.push_back(text::decode_utf8(w.get<std::string>()));
  std::sort(out.begin(), out.end());
  return out;
}

// All texts and patterns go to Python in a single run, and the answers are then matched up by
// index: results[k] belongs to texts[k], and spans[p] to patterns[p]. Neither list may be
// reordered or filtered in between.
TEST(PatternsDifferential, AgreesWithPythonRe) {
  constexpr std::size_t kTexts = 4000;
  Generator g(20260101);
  std::vector<std::u32string> texts;
  for (std::size_t k = 0; k < kTexts; ++k)
    texts.push_back(generate_text(g));
  const auto patterns = extra_patterns();

  nlohmann::json input;
  input["texts"] = nlohmann::json::array();
  for (const auto& t : texts)
    input["texts"].push_back(text::encode_utf8(t));
  input["patterns"] = nlohmann::json::array();
  for (const auto& p : patterns) {
    input["patterns"].push_back({text::encode_utf8(p.pattern), p.ignore_case, p.dot_all});
  }
  // The process id keeps test processes running at the same time from overwriting each other's
  // input.
  const auto path = std::filesystem::temp_directory_path() /
                    ("korvelin_patterns_" + std::to_string(getpid()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Python reads it.
  std::ofstream(path) << input.dump();
  const std::string out =
      testing::run_python("tests/detect/patterns_oracle.py", "'" + path.string() + "'");
  // Removed before the parse and the assertions, so that an early exit there leaves no file
  // behind.
  std::filesystem::remove(path);
  const auto oracle = nlohmann::json::parse(out);
  // Character classes and case rules depend on the Unicode tables. With another version,
  // differences could come from the tables and not from the code under test, so the test stops
  // here.
  ASSERT_EQ(oracle["unicode"], "14.0.0");
  const auto& results = oracle["results"];
  ASSERT_EQ(results.size(), texts.size());

  std::vector<text::Regex> compiled;
  for (const auto& p : patterns)
    compiled.emplace_back(p.pattern, text::RegexFlags{p.ignore_case, p.dot_all});

  std::map<std::string, std::size_t> records;
  // The limit of 20 is checked only between texts, so one text with several differences can push
  // the count past it.
  std::size_t failures = 0;
  for (std::size_t k = 0; k < texts.size() && failures < 20; ++k) {
    std::map<std::u32string, std::vector<std::u32string>> ours;
    // Creates an empty entry for each category up front. Without it, a category in which our side
    // found nothing would be skipped below, and a missed match would go unnoticed.
    for (const char* cat : {"EPOSTA", "TELEFON", "ADRES", "TARIH"}) {
      ours[text::decode_utf8(cat)];
    }
    for (const auto& r : advanced_regex_parser(texts[k]))
      ours[r.entity_group].push_back(r.word);
    for (auto& [cat, words] : ours) {
      // Both sides are sorted, so this checks which records appear and how often, but not their
      // order.
      std::sort(words.begin(), words.end());
      const std::string name = text::encode_utf8(cat);
      const auto expected = sorted_words(results[k]["detectors"][name]);
      // Counts the reference's records, so the minimum checked at the end measures the generated
      // texts and not our detectors.
      records[name] += expected.size();
      if (words != expected) {
        ++failures;
        ADD_FAILURE() << name << " differs on text " << k << ": " << text::encode_utf8(texts[k]);
      }
    }
    // Spans are compared unsorted, so the order of the matches and their exact start and end
    // offsets must agree too.
    for (std::size_t p = 0; p < compiled.size(); ++p) {
      std::vector<std::pair<std::size_t, std::size_t>> spans;
      for (const auto& m : compiled[p].find_all(texts[k]))
        spans.emplace_back(m.start, m.end);
      const auto expected =
          results[k]["spans"][p].get<std::vector<std::pair<std::size_t, std::size_t>>>();
      if (spans != expected) {
        ++failures;
        ADD_FAILURE() << "pattern " << p << " differs on text " << k << ": "
                      << text::encode_utf8(texts[k]);
      }
    }
  }
  EXPECT_EQ(failures, 0u);
  // The generator must actually exercise every detector.
  for (const char* cat : {"EPOSTA", "TELEFON", "ADRES", "TARIH"}) {
    // More than 100 reference records per category, because agreement on texts without matches
    // would prove little.
    EXPECT_GT(records[cat], 100u) << cat;
    std::printf("%s: %zu reference records\n", cat, records[cat]);
  }
}

// The identifier detectors on the same kind of texts: no failure, and every record is a
// stripped piece of the text, of one of the stage's kinds, with a valid checksum where the
// kind has one.
TEST(IdentifiersOnGeneratedTexts, RecordsArePiecesOfTheTextWithValidChecksums) {
  // A different seed from the first test's, so these are other texts.
  Generator g(20261221);
  std::map<std::u32string, std::size_t> records;
  for (std::size_t k = 0; k < 4000; ++k) {
    const std::u32string t = generate_text(g);
    for (const PatternMatch& r : find_identifiers(t, find_pattern_spans(t))) {
      ++records[r.entity_group];
      // Checked before the search below, which an empty word would pass at position 0.
      ASSERT_FALSE(r.word.empty());
      EXPECT_NE(t.find(r.word), std::u32string::npos) << text::encode_utf8(t);
      EXPECT_EQ(text::strip(r.word), r.word);
      // An IBAN may be written in groups, as in "TR33 0006 ...", and its checksum is tested on the
      // word without whitespace. The other two numbers are tested exactly as recorded.
      std::u32string compact;
      for (char32_t c : r.word) {
        if (!text::is_space(c))
          compact.push_back(c);
      }
      // A kind with a checksum is verified by it; anything else must be one of the three names in
      // the last branch, so an EPOSTA record would fail here.
      if (r.entity_group == kKimlikNo)
        EXPECT_TRUE(is_valid_kimlik_no(r.word)) << text::encode_utf8(r.word);
      else if (r.entity_group == kIban)
        EXPECT_TRUE(is_valid_iban(compact)) << text::encode_utf8(r.word);
      else if (r.entity_group == kVergiNo)
        EXPECT_TRUE(is_valid_vergi_no(r.word)) << text::encode_utf8(r.word);
      else
        EXPECT_TRUE(r.entity_group == U"TELEFON" || r.entity_group == U"TARIH" ||
                    r.entity_group == U"ADRES")
            << text::encode_utf8(r.entity_group);
    }
  }
  for (const auto& [cat, n] : records)
    std::printf("%s: %zu stage records\n", text::encode_utf8(cat).c_str(), n);
  // Six kinds are accepted above, so at most one of them may be absent from the whole run.
  EXPECT_GE(records.size(), 5u);
}

}  // namespace
}  // namespace korvelin::detect
