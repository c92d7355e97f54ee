#pragma once
// The one regular-expression wrapper of the system. Patterns are written in
// the dialect the system's patterns use (Python re syntax) and are matched by
// the system's rules: code points, Unicode \d, the rule-set whitespace for \s,
// \w / \b over the word class of is_word_char, and under ignore_case the
// i/I/İ/ı, s/S/ſ and k/K/K (Kelvin sign) equivalences with simple case folding
// only. Backtracking, leftmost-first. Nothing else in the tree re-implements
// these rules.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::text {

enum class RegexSyntax {
  // The system's dialect and rules, as above.
  Python,
  // PCRE2's own syntax, taken as written, with Unicode classes (\d, \w, \s
  // and \b by Unicode properties). For patterns that other programs wrote
  // for an engine of that family (tokenizer definitions); none of the
  // system's own rules apply.
  Pcre2,
};

struct RegexFlags {
  bool ignore_case = false;
  bool dot_all = false;
  RegexSyntax syntax = RegexSyntax::Python;
};

struct Match {
  std::size_t start = 0;  // code points, inclusive
  std::size_t end = 0;    // code points, exclusive
  friend bool operator==(const Match&, const Match&) = default;
};

class Regex {
 public:
  // Throws korvelin::Error{"RegexError", ...} for a pattern it cannot translate or compile.
  // Every search below throws it too when matching fails (rather than report no match).
  explicit Regex(std::u32string_view pattern, RegexFlags flags = {});
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  // First match starting at or after `from`. Context before `from` still
  // counts for \b and look-behind.
  std::optional<Match> search(std::u32string_view text, std::size_t from = 0) const;

  // As search, but only a match that starts at or before `last_start` counts. A caller that
  // knows no match can start later saves the attempts past that point (PCRE2's offset limit).
  std::optional<Match> search(std::u32string_view text, std::size_t from,
                              std::size_t last_start) const;

  // The match that starts exactly at `pos`, if any (context before `pos` still counts).
  std::optional<Match> match_at(std::u32string_view text, std::size_t pos) const;

  // The largest offset at which a match starts, overlapping matches included; nullopt when
  // there is none. Searches backwards in growing windows, so it costs little when a match
  // lies near the end.
  std::optional<std::size_t> last_match_start(std::u32string_view text) const;

  // All non-overlapping matches from left to right (Python's finditer).
  std::vector<Match> find_all(std::u32string_view text) const;
  // As find_all, limited to matches that start at or before `last_start`.
  std::vector<Match> find_all(std::u32string_view text, std::size_t last_start) const;

  // Every non-overlapping match replaced by `literal`, taken as it is.
  std::u32string replace_all(std::u32string_view text, std::u32string_view literal) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The pattern text that matches `literal` exactly (Python's re.escape).
std::u32string escape(std::u32string_view literal);

}  // namespace korvelin::text
