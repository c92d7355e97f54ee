// The wrapper's classes and case equivalences against Python's re on every
// assigned code point of the Unicode version Python knows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "oracle_run.h"
#include "text/regex.h"
#include "text/unicode.h"

namespace korvelin::text {
namespace {

using Points = std::vector<char32_t>;

// Both ends of a range are inclusive, so the pair [48, 57] yields ten code points. Order is kept,
// which matters because the results are compared as vectors.
Points expand(const nlohmann::json& ranges) {
  Points out;
  for (const auto& r : ranges) {
    for (auto c = r[0].get<char32_t>(); c <= r[1].get<char32_t>(); ++c)
      out.push_back(c);
  }
  return out;
}

// Both tests only read one parsed oracle, so the script runs once per suite. The leading :: is
// needed: plain testing would name korvelin::testing here.
class RegexOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // run_python throws on a non-zero exit, so output of a failed script is never parsed.
    oracle_ = new nlohmann::json(
        nlohmann::json::parse(testing::run_python("tests/text/class_oracle.py")));
  }
  static void TearDownTestSuite() {
    delete oracle_;
    oracle_ = nullptr;
  }
  static const nlohmann::json& oracle() { return *oracle_; }

  // Joins the alphabet into one text and collects the character at each hit, so the result keeps
  // the alphabet's order. This works only for patterns that consume one character, which the
  // length check enforces.
  static Points matched(const Regex& re, const Points& alphabet) {
    const std::u32string text(alphabet.begin(), alphabet.end());
    Points out;
    for (const Match& m : re.find_all(text)) {
      EXPECT_EQ(m.end, m.start + 1);
      out.push_back(text[m.start]);
    }
    return out;
  }

 private:
  static nlohmann::json* oracle_;
};

nlohmann::json* RegexOracle::oracle_ = nullptr;

TEST_F(RegexOracle, ClassesAgreeOnEveryAssignedCodePoint) {
  // Another Unicode version assigns other code points, so the test stops here instead of comparing
  // unlike sets.
  ASSERT_EQ(oracle()["unicode"], "14.0.0");
  const Points assigned = expand(oracle()["assigned"]);
  const Points word = expand(oracle()["word"]);
  const Points digit = expand(oracle()["digit"]);
  const Points space = expand(oracle()["space"]);
  EXPECT_EQ(matched(Regex(U"\\w"), assigned), word);
  EXPECT_EQ(matched(Regex(U"[\\w]"), assigned), word);
  EXPECT_EQ(matched(Regex(U"\\d"), assigned), digit);
  EXPECT_EQ(matched(Regex(U"\\s"), assigned), space);
  const std::set<char32_t> word_set(word.begin(), word.end());
  const std::set<char32_t> space_set(space.begin(), space.end());
  std::size_t word_mismatches = 0;
  std::size_t space_mismatches = 0;
  for (char32_t c : assigned) {
    // Each disagreement adds 1, so a broken class reports one total instead of a failure per code
    // point.
    word_mismatches += is_word_char(c) != (word_set.count(c) > 0);
    space_mismatches += is_space(c) != (space_set.count(c) > 0);
  }
  EXPECT_EQ(word_mismatches, 0u);
  EXPECT_EQ(space_mismatches, 0u);
}

TEST_F(RegexOracle, CaseEquivalencesAgreeForEveryCasedLetter) {
  const Points cased = oracle()["cased"].get<Points>();
  std::size_t mismatches = 0;
  for (std::size_t k = 0; k < cased.size(); ++k) {
    const std::u32string letter(1, cased[k]);
    // The whole cased alphabet is the text, so the hits are exactly the letters equivalent to
    // cased[k]; entry k of the oracle's lists belongs to the same letter.
    const Points literal = matched(Regex(escape(letter), {true, false}), cased);
    const Points bracketed = matched(Regex(U"[" + escape(letter) + U"]", {true, false}), cased);
    const Points expected = oracle()["literal"][k].get<Points>();
    if (literal != expected || bracketed != oracle()["bracketed"][k].get<Points>()) {
      // Only the first ten letters are named, but the count goes on.
      if (++mismatches <= 10)
        ADD_FAILURE() << "case equivalents differ for U+" << std::hex
                      << static_cast<unsigned>(cased[k]);
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace korvelin::text
