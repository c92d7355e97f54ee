/*
 * Checks the regex wrapper from pattern to match: a table of patterns with their expected matches,
 * then separate tests for case equivalents, escaping, search bounds, replacement, long inputs and
 * errors. Table rows go through the matches helper, which compiles a pattern, collects its hits
 * and compares matched text. Tests about positions call Regex directly and compare half-open Match
 * spans. Patterns are compiled in the constructor, so a rejected pattern throws there, before a
 * search. The tests share no mutable state and can run in any order.
 */
#include "text/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "text/regex_translate.h"
#include "text/utf8.h"

namespace korvelin::text {
namespace {

// Returns the matched substrings from left to right, not their positions; an empty match appears
// as an empty string.
std::vector<std::u32string> matches(std::u32string_view pattern, std::u32string_view text,
                                    RegexFlags flags = {}) {
  std::vector<std::u32string> out;
  for (const Match& m : Regex(pattern, flags).find_all(text)) {
    out.emplace_back(text.substr(m.start, m.end - m.start));
  }
  return out;
}

using Strings = std::vector<std::u32string>;
// The first flag ignores case; the second lets the dot match a newline, as the two a.b rows show.
constexpr RegexFlags kIgnoreCase{true, false};

// An empty expected list means that the pattern compiles but finds nothing.
struct Row {
  std::u32string pattern;
  RegexFlags flags;
  std::u32string text;
  Strings expected;
};

TEST(Regex, MatchingRules) {
  // Matches don't overlap, so \d{3} on 12345678 gives 123 and 456 and leaves 78. For x* on axb the
  // hits are empty at 0, x at 1, empty at 2 right after that x, and empty at 3. In \d{,2}x on 123x
  // the try at 1 takes two digits and meets 3 instead of x, so the match starts at 2.
  const Row rows[] = {
      // Unicode digits for \d; literal digits and 0-9 are ASCII only.
      {U"\\d+", {}, U"a12٣٤b２", {U"12٣٤", U"２"}},
      {U"[0-9]+", {}, U"12٣4", {U"12", U"4"}},
      {U"\\d", {}, U"²½Ⅻ", {}},
      // \w is letters and numbers of every kind plus '_'; a combining mark is not.
      {U"\\w+", {}, U"İş_½²a\u0307b ₺x", {U"İş_½²a", U"b", U"x"}},
      {U"\\W+", {}, U"a\u0307-₺b", {U"\u0307-₺"}},
      {U"\\bBey\\b", {}, U"Ali Bey, Beyza Bey'e Bey²", {U"Bey", U"Bey"}},
      {U"\\Ba\\B", {}, U"bab a", {U"a"}},
      // Boundaries next to a surely-word item, and next to an optional one.
      {U"\\B\\d+", {}, U"a12 34", {U"12", U"4"}},
      {U"\\d\\B", {}, U"12 3", {U"1"}},
      {U"\\b1\\b", {}, U"1 21 1x", {U"1"}},
      {U"\\b\\d?x", {}, U"x 1x ax", {U"x", U"1x"}},
      {U"a\\b\\w", {}, U"a b", {}},
      {U"(?:x|\\d)\\b", {}, U"x1 x", {U"1", U"x"}},
      {U"\\S+", {}, U"a\u0085b\u200bc\u001fd", {U"a", U"b\u200bc", U"d"}},
      // Case-insensitive equivalences.
      {U"i", kIgnoreCase, U"iIİıjÍ", {U"i", U"I", U"İ", U"ı"}},
      {U"İ", kIgnoreCase, U"iIİı", {U"i", U"I", U"İ", U"ı"}},
      {U"ı", kIgnoreCase, U"iIİı", {U"i", U"I", U"İ", U"ı"}},
      {U"s", kIgnoreCase, U"sSſşŞ", {U"s", U"S", U"ſ"}},
      {U"ş", kIgnoreCase, U"sSſşŞ", {U"ş", U"Ş"}},
      {U"k", kIgnoreCase, U"kK\u212Aq", {U"k", U"K", U"\u212A"}},
      {U"[a-z]+", kIgnoreCase, U"aZİıſ\u212Aşçğöü", {U"aZİıſ\u212A"}},
      {U"[^a-z]+", kIgnoreCase, U"aİşb", {U"ş"}},
      {U"MAYIS", kIgnoreCase, U"mayis Mayıs MAYİS mayıs", {U"mayis", U"Mayıs", U"MAYİS", U"mayıs"}},
      {U"[a-z]", {}, U"İı\u212Aſ", {}},
      // Dot.
      {U"a.b", {}, U"a\nb a\u2028b", {U"a\u2028b"}},
      {U"a.b", {false, true}, U"a\nb", {U"a\nb"}},
      // Backtracking, leftmost-first, lazy and greedy repetition.
      {U"a|ab", {}, U"ab", {U"a"}},
      {U"a.*?b", {}, U"aXbYb", {U"aXb"}},
      {U"a.*b", {}, U"aXbYb", {U"aXbYb"}},
      {U"\\d{2,}", {}, U"1 12 123", {U"12", U"123"}},
      {U"\\d{,2}x", {}, U"123x", {U"23x"}},
      {U"\\d{3}", {}, U"12345678", {U"123", U"456"}},
      {U"a{", {}, U"a{", {U"a{"}},
      {U"(?:ab)+", {}, U"ababa", {U"abab"}},
      {U"(a)(?P<n>b)(?P=n)", {}, U"abb", {U"abb"}},
      {U"x(?=y)|(?<!a)z", {}, U"xy az bz", {U"x", U"z"}},
      // Escaped metacharacters and escapes.
      {U"\\.\\'\\(\\x41\\u00e7\\n", {}, U".'(Aç\n", {U".'(Aç\n"}},
      {U"[\\]\\-a]+", {}, U"]-a-b", {U"]-a-"}},
      {U"[\\s\\d]+", {}, U"x 1\u3000٢y", {U" 1\u3000٢"}},
      {U"[^\\W\\d]+", {}, U"ab1_c-", {U"ab", U"_c"}},
      {U"[\\W\\d]+", {}, U"ab1-_c", {U"1-"}},
      {U"^a|b$", {}, U"aab\n", {U"a", U"b"}},
      // Empty matches follow the reference finditer rule.
      {U"x*", {}, U"axb", {U"", U"x", U"", U""}},
      // Patterns of grouping and masking.
      {U"\\s*['’]\\s*[a-z]+", kIgnoreCase, U"Ahmet’ten Ali 'İN", {U"’ten", U" 'İN"}},
      {U"\\s*['’]\\s*[a-zA-ZçğıöşüÇĞIÖŞÜ]+", {}, U"Ayşe'nin İlkay’İn", {U"'nin"}},
  };
  // A failing row does not stop the others; its pattern is printed as UTF-8 to identify it.
  for (const Row& r : rows) {
    EXPECT_EQ(matches(r.pattern, r.text, r.flags), r.expected)
        << "pattern " << encode_utf8(r.pattern);
  }
}

TEST(Regex, CaseEquivalenceSets) {
  // Vectors compare in order, so the equivalents must come in ascending code point order and
  // include the character itself: S is U+0053, s U+0073 and ſ U+017F. A character without case
  // yields itself alone.
  EXPECT_EQ(case_equivalents(U'i'), (std::vector<char32_t>{U'I', U'i', 0x130, 0x131}));
  EXPECT_EQ(case_equivalents(U'S'), (std::vector<char32_t>{U'S', U's', 0x17F}));
  EXPECT_EQ(case_equivalents(0x212A), (std::vector<char32_t>{U'K', U'k', 0x212A}));
  EXPECT_EQ(case_equivalents(U'ş'), (std::vector<char32_t>{U'Ş', U'ş'}));
  EXPECT_EQ(case_equivalents(U'5'), (std::vector<char32_t>{U'5'}));
}

TEST(Regex, MaskingPatternBuiltWithEscape) {
  const std::u32string alias = U"Ali (Yılmaz)";
  // The alias ends in a bracket, so the closing \b holds only if a word character follows. The
  // first alias matches because the optional group takes 'ın and ends on a letter. The second
  // fails at the opening \b after x, and the last has nothing after its bracket, so both stay.
  const Regex re(U"\\b" + escape(alias) + U"(?:\\s*['’]\\s*[a-zA-ZçğıöşüÇĞIÖŞÜ]+)?\\b");
  const std::u32string text = U"Ali (Yılmaz)'ın evi. xAli (Yılmaz) Ali (Yılmaz)";
  EXPECT_EQ(re.replace_all(text, U"[KISI_001]"), U"[KISI_001] evi. xAli (Yılmaz) Ali (Yılmaz)");
  // Here the alias ends in a letter: ’e is swallowed with the name, while Beyza fails because no
  // boundary lies between y and z.
  const Regex bey(U"\\b" + escape(U"Ali Bey") + U"(?:\\s*['’]\\s*[a-zA-ZçğıöşüÇĞIÖŞÜ]+)?\\b");
  EXPECT_EQ(bey.replace_all(U"Ali Bey’e ve Ali Beyza", U"X"), U"X ve Ali Beyza");
}

TEST(Regex, EscapeQuotesEverySpecialCharacter) {
  const std::u32string literals[] = {U"a.b*c", U"()[]{}?*+-|^$\\.&~# \t\n\r\v\f", U"İş'’_x",
                                     U"\\1"};
  // An escaped literal must match itself whole, as one hit, with and without case folding.
  // Unescaped, \1 would be a backreference.
  for (const auto& s : literals) {
    EXPECT_EQ(matches(escape(s), s), Strings{s});
    EXPECT_EQ(matches(escape(s), s, kIgnoreCase), Strings{s});
  }
  EXPECT_EQ(escape(U"a.b c_ş"), U"a\\.b\\ c_ş");
}

TEST(Regex, SearchKeepsContextBeforeTheStart) {
  // Starting at 1 does not cut the text there: \b still sees the x before it, and ^ still means
  // position 0. A start beyond the end gives no match instead of an error.
  const Regex re(U"\\bab");
  EXPECT_FALSE(re.search(U"xab", 1).has_value());
  EXPECT_EQ(re.search(U" ab", 1), (Match{1, 3}));
  EXPECT_FALSE(Regex(U"^a").search(U"aa", 1).has_value());
  EXPECT_FALSE(re.search(U"ab", 5).has_value());
}

TEST(Regex, StartLimitAndAnchoredMatch) {
  const Regex re(U"a+");
  const std::u32string text = U"xaa yaa zaa";
  // The third argument is the last position where a match may start, inclusive, and does not bound
  // its end: with limit 5 the match {5, 7} is found, with limit 4 nothing is. match_at tries its
  // one position only.
  EXPECT_EQ(re.search(text, 0, 5), (Match{1, 3}));
  EXPECT_EQ(re.search(text, 3, 5), (Match{5, 7}));
  EXPECT_FALSE(re.search(text, 3, 4).has_value());
  EXPECT_EQ(re.find_all(text, 5), (std::vector<Match>{{1, 3}, {5, 7}}));
  EXPECT_EQ(re.match_at(text, 1), (Match{1, 3}));
  EXPECT_FALSE(re.match_at(text, 0).has_value());
}

TEST(Regex, LastMatchStartCountsOverlappingStarts) {
  // Position 7 is the last a, although find_all would report that run once, from 5. Likewise the
  // five digits can match alone from 3, inside the longer match from 0.
  EXPECT_EQ(Regex(U"a+").last_match_start(U"xaa yaaa"), 7u);
  EXPECT_EQ(Regex(U"No:\\d+|\\b\\d{5}\\b").last_match_start(U"No:12345 x"), 3u);
  EXPECT_FALSE(Regex(U"q").last_match_start(U"abc").has_value());
  EXPECT_FALSE(Regex(U"q").last_match_start(U"").has_value());
  // Far from the end, beyond the first backward windows.
  std::u32string text = U"q";
  text.append(100'000, U'x');
  EXPECT_EQ(Regex(U"q").last_match_start(text), 0u);
  // x* also matches empty at the very end, so the answer is the text's size, one past the last
  // character.
  EXPECT_EQ(Regex(U"x*").last_match_start(text), text.size());
}

TEST(Regex, ReplaceAllTakesTheReplacementLiterally) {
  // \1 and $0 are inserted as plain characters, once for each of the three whitespace runs.
  EXPECT_EQ(Regex(U"\\s+").replace_all(U" a \n b ", U"\\1$0"), U"\\1$0a\\1$0b\\1$0");
  EXPECT_EQ(Regex(U"x*").replace_all(U"axb", U"-"), U"-a--b-");
  EXPECT_EQ(Regex(U"q").replace_all(U"", U"-"), U"");
}

TEST(Regex, LongLazyGapNeedsNoLimit) {
  // Millions of characters between the two ends exceed PCRE2's default match limit.
  std::u32string text = U"Mah.";
  text.append(11'000'000, U'x');
  text += U"No: 5";
  // Both flags are on, and the match must span the whole text, from Mah. to the final digit.
  const auto m = Regex(U"Mah\\..*?No\\s?:\\s?\\d+", {true, true}).search(text);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(*m, (Match{0, text.size()}));
}

TEST(Regex, InvalidCodePointsInTheTextNeverMatch) {
  // A surrogate and a value above U+10FFFF match neither the dot nor a negated class, yet the
  // search goes on past them and still finds b.
  const std::u32string text = {U'a', char32_t{0xD800}, U'b', char32_t{0x110000}};
  EXPECT_EQ(matches(U".", text), (Strings{U"a", U"b"}));
  EXPECT_EQ(matches(U"[^x]", text), (Strings{U"a", U"b"}));
}

TEST(Regex, Pcre2SyntaxIsTakenAsWrittenWithUnicodeClasses) {
  constexpr RegexFlags kPcre2{.syntax = RegexSyntax::Pcre2};
  // \p{..} and possessive repeats are PCRE2's own, outside the dialect.
  EXPECT_EQ(matches(U"\\p{Lu}++", U"aÇĞb İc", kPcre2), (Strings{U"ÇĞ", U"İ"}));
  EXPECT_THROW(Regex(U"\\p{Lu}++"), Error);
  EXPECT_EQ(matches(U"\\w+", U"ışık-çağ", kPcre2), (Strings{U"ışık", U"çağ"}));
  // S is no case equivalent of ş, so the run ends after two letters.
  EXPECT_EQ(matches(U"ş+", U"ŞşS", {.ignore_case = true, .syntax = RegexSyntax::Pcre2}),
            (Strings{U"Şş"}));
  // A failed match is an error, never "no match": (?R) recurses without end.
  try {
    (void)Regex(U"(?R)", kPcre2).search(U"a");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), korvelin::ErrorKind::regex);
  }
}

TEST(Regex, RejectsPatternsOutsideTheDialect) {
  // Each pattern must fail while compiling, without a search. Among them are reversed bounds
  // ({3,2}, z-a), a repeated assertion (\b+) and an \x escape with one digit, where \x41 is
  // accepted above.
  for (const std::u32string p : {U"(", U")", U"[a", U"a**", U"*a", U"\\q", U"(?i)a", U"a{3,2}",
                                 U"[z-a]", U"\\b+", U"[\\d-z]", U"\\", U"\\x4"}) {
    try {
      Regex re(p);
      ADD_FAILURE() << "accepted pattern of length " << p.size();
    } catch (const Error& e) {
      EXPECT_EQ(kind_name(e.kind()), "RegexError");
    }
  }
}

}  // namespace
}  // namespace korvelin::text
