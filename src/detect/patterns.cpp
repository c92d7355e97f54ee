#include "detect/patterns.h"

#include <optional>
#include <unordered_set>

#include "text/regex.h"
#include "text/unicode.h"

namespace korvelin::detect {
namespace {

using text::Match;
using text::Regex;
using text::RegexFlags;

struct Patterns {
  Regex email{kEmailPattern, {.ignore_case = true, .dot_all = false}};
  Regex phone{kPhonePattern, {}};
  Regex address{std::u32string(kAddressCues) + U".*?" + std::u32string(kAddressTerminators),
                {.ignore_case = true, .dot_all = true}};
  Regex address_end{kAddressTerminators, {.ignore_case = true, .dot_all = true}};
  Regex date{kDatePattern, {.ignore_case = true, .dot_all = false}};

  // Compiled once, on first use; the initialisation of a function-local static is thread-safe.
  static const Patterns& get() {
    static const Patterns patterns;
    return patterns;
  }
};

// The distinct matched strings in order of first appearance.
std::vector<std::u32string_view> distinct(std::u32string_view text,
                                          const std::vector<Match>& matches) {
  std::vector<std::u32string_view> out;
  std::unordered_set<std::u32string_view> seen;
  for (const Match& m : matches) {
    const std::u32string_view s = text.substr(m.start, m.end - m.start);
    if (seen.insert(s).second)
      out.push_back(s);
  }
  return out;
}

// The last offset at which an address terminator can start, if any. A match of the address
// pattern starts before its terminator, so no match can start later; telling PCRE2 so stops
// each cue that no terminator follows from scanning on to the end of the text.
std::optional<std::size_t> last_terminator_start(const Patterns& p, std::u32string_view text) {
  std::optional<Match> last;
  std::size_t from = 0;
  while (auto m = p.address_end.search(text, from)) {
    last = m;
    from = m->end;
    if (m->end == m->start)
      ++from;
  }
  if (!last)
    return std::nullopt;
  // Every start from last->end on was tried; starts inside the last match were skipped.
  for (std::size_t pos = last->end; pos-- > last->start + 1;) {
    if (p.address_end.match_at(text, pos))
      return pos;
  }
  return last->start;
}

void append(std::vector<PatternMatch>& out, std::u32string_view category,
            const std::vector<std::u32string_view>& words, bool stripped,
            std::size_t min_length = 0) {
  for (std::u32string_view w : words) {
    std::u32string word = stripped ? text::strip(w) : std::u32string(w);
    if (word.size() < min_length)
      continue;
    out.push_back({std::move(word), std::u32string(category)});
  }
}

}  // namespace

std::vector<PatternMatch> advanced_regex_parser(std::u32string_view text) {
  const Patterns& p = Patterns::get();
  std::vector<PatternMatch> out;
  append(out, U"EPOSTA", distinct(text, p.email.find_all(text)), false);
  append(out, U"TELEFON", distinct(text, p.phone.find_all(text)), true, 10);
  if (auto limit = last_terminator_start(p, text)) {
    append(out, U"ADRES", distinct(text, p.address.find_all(text, *limit)), true);
  }
  append(out, U"TARIH", distinct(text, p.date.find_all(text)), true);
  return out;
}

}  // namespace korvelin::detect
