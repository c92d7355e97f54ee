#include "detect/patterns.h"

#include <algorithm>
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
  // The part of a phone number after its prefix; a match starts at most four characters
  // (a plus sign, 90 and a whitespace character) before it.
  Regex phone_core{U"5\\d{2}\\s?\\d{3}\\s?\\d{2}\\s?\\d{2}", {}};
  Regex address_cue{kAddressCues, {.ignore_case = true, .dot_all = true}};
  Regex address_end{kAddressTerminators, {.ignore_case = true, .dot_all = true}};
  Regex date{kDatePattern, {.ignore_case = true, .dot_all = false}};

  // Compiled once, on first use; the initialisation of a function-local static is thread-safe.
  static const Patterns& get() {
    static const Patterns patterns;
    return patterns;
  }
};

constexpr std::size_t kPhonePrefixMax = 4;

// The characters of an e-mail address's local part: [a-zA-Z0-9._%+-] with case ignored,
// which adds İ, ı, ſ and the Kelvin sign to the ASCII letters.
bool is_local_part_char(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
         c == U'.' || c == U'_' || c == U'%' || c == U'+' || c == U'-' || c == 0x130 ||
         c == 0x131 || c == 0x17F || c == 0x212A;
}

// The same matches as email.find_all, found from the at signs: every match holds exactly
// one, right after a run of local-part characters, so the search only runs from the start
// of such a run, and never past the at sign, instead of from every letter of the text.
std::vector<Match> email_matches(const Patterns& p, std::u32string_view text) {
  std::vector<Match> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(U'@', from);
    if (at == std::u32string_view::npos)
      break;
    std::size_t run = at;
    while (run > from && is_local_part_char(text[run - 1]))
      --run;
    // A match that starts at or before this at sign contains it.
    const auto m = run < at ? p.email.search(text, run, at - 1) : std::nullopt;
    if (m) {
      out.push_back(*m);
      from = m->end;
    } else {
      from = at + 1;
    }
  }
  return out;
}

// The same matches as phone.find_all: the first match at or after `from` starts at most
// kPhonePrefixMax characters before the first place from which the rest of the number
// matches, so the full pattern is only tried from there.
std::vector<Match> phone_matches(const Patterns& p, std::u32string_view text) {
  std::vector<Match> out;
  std::size_t from = 0;
  while (auto core = p.phone_core.search(text, from)) {
    const std::size_t start =
        core->start >= from + kPhonePrefixMax ? core->start - kPhonePrefixMax : from;
    const auto m = p.phone.search(text, start);
    if (!m)
      break;  // cannot happen: the full pattern matches where its core does
    out.push_back(*m);
    from = m->end;
  }
  return out;
}

// The matches of cue, shortest run, terminator, each at most kAddressMaxLength long. The
// first terminator after a cue ends no later than any other (its digits or name cannot
// hold the start of a later one that ends sooner), so a cue whose first terminator ends
// beyond the bound has no match, and the terminator search never looks past the bound:
// every cue costs at most kAddressMaxLength characters of search. No match starts after the
// last place where a terminator starts, so the cues after it are not even looked for.
std::vector<Match> address_matches(const Patterns& p, std::u32string_view text) {
  std::vector<Match> out;
  const auto last_terminator = p.address_end.last_match_start(text);
  if (!last_terminator)
    return out;
  std::size_t from = 0;
  while (auto cue = p.address_cue.search(text, from, *last_terminator)) {
    const std::size_t bound = std::min(text.size(), cue->start + kAddressMaxLength);
    std::optional<Match> end;
    if (cue->end < bound)
      end = p.address_end.search(text, cue->end, bound - 1);
    if (end && end->end <= bound) {
      out.push_back({cue->start, end->end});
      from = end->end;
    } else {
      from = cue->start + 1;
    }
  }
  return out;
}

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

PatternSpans find_pattern_spans(std::u32string_view text) {
  return {find_email_spans(text), find_phone_spans(text), find_address_spans(text),
          find_date_spans(text)};
}

std::vector<Match> find_email_spans(std::u32string_view text) {
  return email_matches(Patterns::get(), text);
}

std::vector<Match> find_phone_spans(std::u32string_view text) {
  return phone_matches(Patterns::get(), text);
}

std::vector<Match> find_address_spans(std::u32string_view text) {
  return address_matches(Patterns::get(), text);
}

std::vector<Match> find_date_spans(std::u32string_view text) {
  return Patterns::get().date.find_all(text);
}

std::vector<PatternMatch> pattern_records(std::u32string_view text, const PatternSpans& spans) {
  std::vector<PatternMatch> out;
  append(out, U"EPOSTA", distinct(text, spans.email), false);
  append(out, U"TELEFON", distinct(text, spans.phone), true, 10);
  append(out, U"ADRES", distinct(text, spans.address), true);
  append(out, U"TARIH", distinct(text, spans.date), true);
  return out;
}

std::vector<PatternMatch> advanced_regex_parser(std::u32string_view text) {
  return pattern_records(text, find_pattern_spans(text));
}

}  // namespace korvelin::detect
