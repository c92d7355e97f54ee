#include "detect/identifiers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "text/unicode.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace korvelin::detect {
namespace {

using text::Match;

bool is_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
bool is_ascii_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
char32_t ascii_upper(char32_t c) {
  return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c;
}
int digit(char32_t c) {
  return static_cast<int>(c - U'0');
}

// IBAN lengths by country, from the national formats registered for ISO 13616.
struct IbanCountry {
  char code[3];
  std::uint8_t length;
};
constexpr std::array<IbanCountry, 87> kIbanCountries = {{
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22},
    {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24},
    {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18},
    {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27},
    {"GT", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27},
    {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20},
    {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MN", 20}, {"MR", 27},
    {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24}, {"PL", 28},
    {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24}, {"SC", 31},
    {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28},
    {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20},
}};

std::size_t iban_length(char32_t a, char32_t b) {
  for (const IbanCountry& c : kIbanCountries) {
    if (static_cast<char32_t>(c.code[0]) == a && static_cast<char32_t>(c.code[1]) == b)
      return c.length;
  }
  return 0;
}

enum class MonthKind { turkish, turkish_short, english, english_short };
struct MonthName {
  std::u32string_view folded;  // lower case, Turkish letters folded to ASCII
  MonthKind kind;
};
// Turkish names are compared with ç ğ ı ö ş ü folded to c g i o s u, so that names typed
// without Turkish letters ("subat", "eylul") count as well. "May" and "Mar" stand once,
// as Turkish abbreviations; month_first also reads them as English.
constexpr std::array<MonthName, 46> kMonths = {{
    {U"ocak", MonthKind::turkish},       {U"subat", MonthKind::turkish},
    {U"mart", MonthKind::turkish},       {U"nisan", MonthKind::turkish},
    {U"mayis", MonthKind::turkish},      {U"haziran", MonthKind::turkish},
    {U"temmuz", MonthKind::turkish},     {U"agustos", MonthKind::turkish},
    {U"eylul", MonthKind::turkish},      {U"ekim", MonthKind::turkish},
    {U"kasim", MonthKind::turkish},      {U"aralik", MonthKind::turkish},
    {U"oca", MonthKind::turkish_short},  {U"sub", MonthKind::turkish_short},
    {U"mar", MonthKind::turkish_short},  {U"nis", MonthKind::turkish_short},
    {U"may", MonthKind::turkish_short},  {U"haz", MonthKind::turkish_short},
    {U"tem", MonthKind::turkish_short},  {U"agu", MonthKind::turkish_short},
    {U"eyl", MonthKind::turkish_short},  {U"eki", MonthKind::turkish_short},
    {U"kas", MonthKind::turkish_short},  {U"ara", MonthKind::turkish_short},
    {U"january", MonthKind::english},    {U"february", MonthKind::english},
    {U"march", MonthKind::english},      {U"april", MonthKind::english},
    {U"june", MonthKind::english},       {U"july", MonthKind::english},
    {U"august", MonthKind::english},     {U"september", MonthKind::english},
    {U"october", MonthKind::english},    {U"november", MonthKind::english},
    {U"december", MonthKind::english},   {U"jan", MonthKind::english_short},
    {U"feb", MonthKind::english_short},  {U"apr", MonthKind::english_short},
    {U"jun", MonthKind::english_short},  {U"jul", MonthKind::english_short},
    {U"aug", MonthKind::english_short},  {U"sep", MonthKind::english_short},
    {U"sept", MonthKind::english_short}, {U"oct", MonthKind::english_short},
    {U"nov", MonthKind::english_short},  {U"dec", MonthKind::english_short},
}};

// One letter in lower case with the Turkish letters folded to ASCII; 0 for a character
// that no month name or label holds.
char32_t fold_letter(char32_t c) {
  if (c >= U'a' && c <= U'z')
    return c;
  if (c >= U'A' && c <= U'Z')
    return c - U'A' + U'a';
  switch (c) {
    case U'.':
      return c;
    case U'ç':
    case U'Ç':
      return U'c';
    case U'ğ':
    case U'Ğ':
      return U'g';
    case U'ı':
    case U'İ':
      return U'i';
    case U'ö':
    case U'Ö':
      return U'o';
    case U'ş':
    case U'Ş':
      return U's';
    case U'ü':
    case U'Ü':
      return U'u';
    default:
      return 0;
  }
}

// The folded word; empty when it holds a character outside the folded alphabet.
std::u32string fold(std::u32string_view word) {
  std::u32string out;
  out.reserve(word.size());
  for (char32_t c : word) {
    const char32_t f = fold_letter(c);
    if (f == 0)
      return {};
    out.push_back(f);
  }
  return out;
}

std::optional<MonthKind> month_kind(std::u32string_view word) {
  // Called for the word before many numbers: folded into a buffer, without allocating.
  std::array<char32_t, 9> buffer{};
  if (word.size() < 3 || word.size() > buffer.size())
    return std::nullopt;
  for (std::size_t k = 0; k < word.size(); ++k) {
    buffer[k] = fold_letter(word[k]);
    if (buffer[k] == 0)
      return std::nullopt;
  }
  const std::u32string_view f(buffer.data(), word.size());
  for (const MonthName& m : kMonths) {
    if (m.folded == f)
      return m.kind;
  }
  return std::nullopt;
}

bool is_english(MonthKind k, std::u32string_view word) {
  if (k == MonthKind::english || k == MonthKind::english_short)
    return true;
  const std::u32string f = fold(word);
  return f == U"may" || f == U"mar";
}

bool is_capital(char32_t c) {
  if (c < 0x80)
    return c >= U'A' && c <= U'Z';
  switch (c) {  // the Turkish letters without a case-mapping call
    case U'Ç':
    case U'Ğ':
    case U'İ':
    case U'Ö':
    case U'Ş':
    case U'Ü':
      return true;
    case U'ç':
    case U'ğ':
    case U'ı':
    case U'ö':
    case U'ş':
    case U'ü':
      return false;
    default:
      break;
  }
  const std::u32string one(1, c);
  return text::to_lower(one) != one;
}

bool is_short(MonthKind k) {
  return k == MonthKind::turkish_short || k == MonthKind::english_short;
}

// Separators inside a number: after one of these a digit continues the number.
bool is_number_joint(char32_t c) {
  return c == U'.' || c == U',' || c == U'-' || c == U'/' || c == U'+';
}

// Whitespace that stays on the line.
bool is_blank(char32_t c) {
  return text::is_space(c) && c != U'\n' && c != U'\r' && c != 0x0085 && c != 0x2028 &&
         c != 0x2029 && c != U'\v' && c != U'\f';
}

// Whether one of the kBlock characters at `p` is a digit, a plus sign or a bracket: the
// characters at which a candidate can begin. With SSE2 four characters are compared at once.
constexpr std::size_t kBlock = 8;
bool block_has_trigger(const char32_t* p) {
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i below_digits = _mm_set1_epi32(0x2F);
  const __m128i above_digits = _mm_set1_epi32(0x3A);
  const __m128i plus = _mm_set1_epi32(0x2B);
  const __m128i bracket = _mm_set1_epi32(0x28);
  __m128i any = _mm_setzero_si128();
  for (std::size_t k = 0; k < kBlock; k += 4) {
    // Code points fit in 21 bits, so the signed compares are exact.
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi32(c, below_digits), _mm_cmplt_epi32(c, above_digits));
    any = _mm_or_si128(any, _mm_or_si128(digit, _mm_or_si128(_mm_cmpeq_epi32(c, plus),
                                                             _mm_cmpeq_epi32(c, bracket))));
  }
  return _mm_movemask_epi8(any) != 0;
#else
  bool any = false;
  for (std::size_t k = 0; k < kBlock; ++k) {
    const char32_t c = p[k];
    any |= is_digit(c) || c == U'+' || c == U'(';
  }
  return any;
#endif
}

struct Candidate {
  std::size_t start = 0;
  std::size_t end = 0;
  std::u32string_view category;
};

// The fixed patterns' matches, sorted by start: a candidate may hold one whole, never
// cross its edge or lie inside it.
class Taken {
 public:
  explicit Taken(const PatternSpans& spans) {
    // Each detector's matches come sorted and apart; merging the four lists keeps it linear.
    const auto by_start = [](const Match& a, const Match& b) { return a.start < b.start; };
    for (const auto* list : {&spans.email, &spans.phone, &spans.address, &spans.date}) {
      const auto middle = static_cast<std::ptrdiff_t>(spans_.size());
      for (const Match& m : *list) {
        if (m.end > m.start) {
          spans_.push_back(m);
          longest_ = std::max(longest_, m.end - m.start);
        }
      }
      std::inplace_merge(spans_.begin(), spans_.begin() + middle, spans_.end(), by_start);
    }
  }
  // Where a candidate may next start at or after `i`: a candidate that starts strictly
  // inside a match either lies within it or crosses its end, so the scan jumps to the end
  // of every match it enters. Positions must be asked in increasing order.
  std::size_t next_free(std::size_t i) {
    while (cursor_ < spans_.size() && spans_[cursor_].start < i) {
      cover_ = std::max(cover_, spans_[cursor_].end);
      ++cursor_;
    }
    return i < cover_ ? cover_ : i;
  }

  // Whether [start, end) crosses or lies within a match; `equal` tells whether it is one.
  bool conflicts(std::size_t start, std::size_t end, bool& equal) const {
    equal = false;
    const std::size_t from = start > longest_ ? start - longest_ : 0;
    auto it = std::lower_bound(spans_.begin(), spans_.end(), from,
                               [](const Match& m, std::size_t s) { return m.start < s; });
    for (; it != spans_.end() && it->start < end; ++it) {
      if (it->end <= start)
        continue;
      if (it->start == start && it->end == end) {
        equal = true;
        continue;
      }
      if (!(start <= it->start && it->end <= end))
        return true;
    }
    return false;
  }

 private:
  std::vector<Match> spans_;
  std::size_t longest_ = 0;
  std::size_t cursor_ = 0;
  std::size_t cover_ = 0;
};

class Scanner {
 public:
  explicit Scanner(std::u32string_view text) : t_(text), n_(text.size()) {}

  char32_t at(std::size_t i) const { return i < n_ ? t_[i] : 0; }
  bool digit_at(std::size_t i) const { return i < n_ && is_digit(t_[i]); }
  bool word_at(std::size_t i) const { return i < n_ && text::is_word_char(t_[i]); }

  std::size_t digits_end(std::size_t i) const {
    while (i < n_ && is_digit(t_[i]))
      ++i;
    return i;
  }

  // No word character before `i`, and no digit joined to it by a number separator.
  bool free_before(std::size_t i) const {
    if (i == 0)
      return true;
    const char32_t c = t_[i - 1];
    if (text::is_word_char(c))
      return false;
    return !(is_number_joint(c) && i >= 2 && is_digit(t_[i - 2])) && c != U'+';
  }
  // No word character at `i`, and no separator with a digit after it.
  bool free_after(std::size_t i) const {
    if (i >= n_)
      return true;
    const char32_t c = t_[i];
    if (text::is_word_char(c))
      return false;
    return !(is_number_joint(c) && digit_at(i + 1));
  }

  // A run of exactly `count` digits at `i`, with a number edge on both sides.
  bool whole_number(std::size_t i, std::size_t count) const {
    return digits_end(i) - i == count && free_before(i) && free_after(i + count);
  }

  std::optional<Candidate> kimlik(std::size_t d) const {
    if (t_[d] == U'0' || !whole_number(d, 11) || !is_valid_kimlik_no(t_.substr(d, 11)))
      return std::nullopt;
    return Candidate{d, d + 11, kKimlikNo};
  }

  std::optional<Candidate> vergi(std::size_t d) const {
    if (!whole_number(d, 10) || !is_valid_vergi_no(t_.substr(d, 10)) || !has_tax_label(d))
      return std::nullopt;
    return Candidate{d, d + 10, kVergiNo};
  }

  // Two letters, two check digits and the country's length of letters and digits, either
  // without blanks or in groups of four with one whitespace character between groups.
  std::optional<Candidate> iban(std::size_t d) const {
    if (d < 2 || !is_ascii_letter(t_[d - 2]) || !is_ascii_letter(t_[d - 1]) ||
        (d >= 3 && text::is_word_char(t_[d - 3])) || !digit_at(d) || !digit_at(d + 1))
      return std::nullopt;
    const std::size_t length = iban_length(ascii_upper(t_[d - 2]), ascii_upper(t_[d - 1]));
    if (length == 0)
      return std::nullopt;
    const std::size_t start = d - 2;
    const bool grouped = text::is_space(at(d + 2));
    std::u32string compact;
    std::size_t i = start;
    while (compact.size() < length) {
      if (grouped && compact.size() > 0 && compact.size() % 4 == 0) {
        if (!text::is_space(at(i)))
          return std::nullopt;
        ++i;
      }
      const char32_t c = at(i);
      if (!is_digit(c) && !is_ascii_letter(c))
        return std::nullopt;
      compact.push_back(ascii_upper(c));
      ++i;
    }
    if (word_at(i) || !is_valid_iban(compact))
      return std::nullopt;
    return Candidate{start, i, kIban};
  }

  // Phone numbers the fixed pattern leaves: Turkish numbers with a bracketed area code,
  // hyphens or dots, landlines, 0090, 444-numbers, and numbers abroad written with "+".
  std::optional<Candidate> phone(std::size_t a) const {
    if (!free_before(a))
      return std::nullopt;
    std::optional<std::size_t> end = turkish_phone(a);
    if (!end && is_digit(t_[a]))
      end = business_phone(a);
    if (!end && t_[a] == U'+')
      end = foreign_phone(a);
    if (!end || !free_after(*end))
      return std::nullopt;
    return Candidate{a, *end, U"TELEFON"};
  }

  // Dates the fixed pattern leaves, for a run of digits at `d`: ISO dates; a day, a month
  // name and a year or (full names only) no year; a month name before a year or (English)
  // before a day.
  std::optional<Candidate> date(std::size_t d) const {
    if (auto c = iso_date(d))
      return c;
    if (auto c = day_month(d))
      return c;
    return month_first(d);
  }

  // The capitalised words right before an address cue at `cue`: a street or
  // neighbourhood name of one to three words on the cue's line. A number counts as a word
  // only before a month name or "Yıl" ("19 Mayıs Mah.", "100. Yıl Sok.").
  std::optional<std::size_t> address_name_start(std::size_t cue) const {
    std::size_t start = cue;
    std::size_t words = 0;
    bool dated = false;  // the word right of the next one is a month name or "Yıl"
    while (words < 3 && start >= 2 && is_blank(t_[start - 1])) {
      std::size_t end = start - 1;
      if (t_[end - 1] == U'.' && end >= 2 && is_digit(t_[end - 2]))
        --end;  // "100."
      std::size_t b = end;
      while (b > 0 && (text::is_word_char(t_[b - 1]) || t_[b - 1] == U'-' || t_[b - 1] == U'\'' ||
                       t_[b - 1] == U'’'))
        --b;
      if (b == end)
        break;
      const std::u32string_view word = t_.substr(b, end - b);
      const bool numeric = std::all_of(word.begin(), word.end(), is_digit);
      if (numeric ? !dated : !is_capital(word.front()) || has_digit(word))
        break;
      dated = !numeric && (month_kind(word) || (word.size() == 3 && fold(word) == U"yil"));
      start = b;
      ++words;
      if (b > 0 && !is_blank(t_[b - 1]))
        break;  // a name after punctuation ("Adres:Barbaros") ends there
    }
    if (words == 0)
      return std::nullopt;
    return start;
  }

 private:
  static bool has_digit(std::u32string_view w) { return std::any_of(w.begin(), w.end(), is_digit); }

  // A single separator between the groups of a phone number: a whitespace character, a
  // hyphen or a full stop; returns the position after it (or `i` when there is none).
  std::size_t phone_gap(std::size_t i) const {
    const char32_t c = at(i);
    return text::is_space(c) || c == U'-' || c == U'.' ? i + 1 : i;
  }

  // `count` digits at `i`; the position after them.
  std::optional<std::size_t> digits(std::size_t i, std::size_t count) const {
    for (std::size_t k = 0; k < count; ++k) {
      if (!digit_at(i + k))
        return std::nullopt;
    }
    return i + count;
  }

  // Seven subscriber digits as 3-2-2, 3-4 or 7, with single separators between groups.
  std::optional<std::size_t> subscriber(std::size_t i) const {
    const auto first = digits(i, 3);
    if (!first)
      return std::nullopt;
    if (digit_at(*first) && digits_end(i) - i == 7)
      return i + 7;
    const std::size_t g = phone_gap(*first);
    if (g == *first)
      return std::nullopt;
    if (digits_end(g) - g == 4)
      return g + 4;
    const auto second = digits(g, 2);
    if (!second || digit_at(*second))
      return std::nullopt;
    const std::size_t h = phone_gap(*second);
    if (h == *second || digits_end(h) - h != 2)
      return std::nullopt;
    return h + 2;
  }

  static bool is_area_code(std::u32string_view code) {
    switch (code[0]) {
      case U'2':
      case U'3':
      case U'4':
      case U'5':
        return true;
      case U'8':
        return code == U"850" || code == U"800" || code == U"888";
      default:
        return false;
    }
  }

  // A Turkish number: 0, +90, 0090 or nothing; the area code, bracketed or not; the
  // subscriber. Without a prefix the area code must be bracketed, or be a mobile one
  // followed by separated groups.
  std::optional<std::size_t> turkish_phone(std::size_t a) const {
    std::size_t i = a;
    bool prefix = false;
    if (t_.substr(a, 3) == U"+90") {
      i = a + 3;
      prefix = true;
    } else if (t_.substr(a, 4) == U"0090") {
      i = a + 4;
      prefix = true;
    } else if (at(a) == U'0' && at(a + 1) != U'0') {
      i = a + 1;
      prefix = true;
    }
    if (prefix) {
      const char32_t c = at(i);
      if (c == U' ' || c == U'-' || c == U'.' || c == 0xA0)
        ++i;
    }
    bool bracketed = false;
    std::size_t code_at = i;
    if (at(i) == U'(') {
      bracketed = true;
      code_at = i + 1;
      if (!prefix && at(code_at) == U'0')
        ++code_at;  // "(0212)"
    }
    const auto code_end = digits(code_at, 3);
    if (!code_end || !is_area_code(t_.substr(code_at, 3)))
      return std::nullopt;
    std::size_t j = *code_end;
    if (bracketed) {
      if (at(j) != U')')
        return std::nullopt;
      ++j;
      if (at(j) == U' ' || at(j) == 0xA0 || at(j) == U'-')
        ++j;
    } else {
      if (digit_at(j)) {
        // Written without any separator: only the whole number after its prefix.
        if (!prefix || digits_end(code_at) - code_at != 10)
          return std::nullopt;
        return code_at + 10;
      }
      const std::size_t g = phone_gap(j);
      if (g == j)
        return std::nullopt;
      j = g;
    }
    const auto end = subscriber(j);
    if (!end)
      return std::nullopt;
    if (!prefix && !bracketed && t_[code_at] != U'5')
      return std::nullopt;
    return end;
  }

  // 444 and four digits, as 444 XX XX, 444 X XXX or 444 XXXX.
  std::optional<std::size_t> business_phone(std::size_t a) const {
    if (t_.substr(a, 3) != U"444" || digit_at(a + 3))
      return std::nullopt;
    const std::size_t g = phone_gap(a + 3);
    if (g == a + 3)
      return std::nullopt;
    const std::size_t first = digits_end(g) - g;
    if (first == 4)
      return g + 4;
    if (first != 1 && first != 2)
      return std::nullopt;
    const std::size_t h = phone_gap(g + first);
    if (h == g + first || digits_end(h) - h != 4 - first)
      return std::nullopt;
    return h + 4 - first;
  }

  // "+", a country code and groups of digits separated by single blanks, hyphens or full
  // stops, with an optional bracketed group ("(0)", "(212)"): 8 to 15 digits in all, the
  // lengths of international numbers, not counting a bracketed trunk 0.
  std::optional<std::size_t> foreign_phone(std::size_t a) const {
    if (at(a) != U'+' || !digit_at(a + 1) || at(a + 1) == U'0')
      return std::nullopt;
    std::size_t i = a + 1;
    std::size_t count = 0;
    std::size_t end = 0;
    while (true) {
      const bool bracket = at(i) == U'(' && count > 0;
      const std::size_t g = bracket ? i + 1 : i;
      const std::size_t run = digits_end(g) - g;
      if (run == 0 || (bracket && at(g + run) != U')'))
        break;
      const std::size_t adds = bracket && run == 1 && at(g) == U'0' ? 0 : run;
      if (count + adds > 15)
        break;
      count += adds;
      end = g + run + (bracket ? 1 : 0);
      const char32_t c = at(end);
      if ((c == U' ' || c == 0xA0 || c == U'-' || c == U'.') &&
          (digit_at(end + 1) || at(end + 1) == U'('))
        i = end + 1;
      else if (c == U'(' || (bracket && digit_at(end)))
        i = end;
      else
        break;
    }
    if (count < 8)
      return std::nullopt;
    return end;
  }

  // YYYY-MM-DD, also with full stops or slashes, the same separator twice.
  std::optional<Candidate> iso_date(std::size_t d) const {
    if (!free_before(d) || digits_end(d) - d != 4)
      return std::nullopt;
    const char32_t sep = at(d + 4);
    if (sep != U'-' && sep != U'.' && sep != U'/')
      return std::nullopt;
    if (digits_end(d + 5) - (d + 5) != 2 || at(d + 7) != sep || digits_end(d + 8) - (d + 8) != 2)
      return std::nullopt;
    const int year = number(d, 4);
    const int month = number(d + 5, 2);
    const int day = number(d + 8, 2);
    if (year < 1900 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31 ||
        !free_after(d + 10))
      return std::nullopt;
    return Candidate{d, d + 10, U"TARIH"};
  }

  int number(std::size_t i, std::size_t count) const {
    int v = 0;
    for (std::size_t k = 0; k < count; ++k)
      v = v * 10 + digit(t_[i + k]);
    return v;
  }

  // One or two whitespace characters at `i`; the position after them.
  std::optional<std::size_t> gap(std::size_t i) const {
    if (!text::is_space(at(i)))
      return std::nullopt;
    return text::is_space(at(i + 1)) ? i + 2 : i + 1;
  }

  // The letters of a word at `i` and, after an abbreviation, its full stop.
  struct Word {
    std::size_t end;       // after the letters
    std::size_t end_stop;  // after the letters and a full stop, if any
  };
  Word letters(std::size_t i) const {
    std::size_t e = i;
    while (e < n_ && text::is_word_char(t_[e]) && !is_digit(t_[e]))
      ++e;
    return {e, at(e) == U'.' ? e + 1 : e};
  }

  // A year of four digits at `i` (1000 to 2999), ending the number.
  bool year_at(std::size_t i) const {
    return digits_end(i) - i == 4 && (at(i) == U'1' || at(i) == U'2') && free_after(i + 4);
  }

  // A day of one or two digits at `d` (1 to 31); after it, for English dates, an ordinal
  // ending. Returns the position after the day.
  std::optional<std::size_t> day_at(std::size_t d, bool english) const {
    const std::size_t e = digits_end(d);
    if (e - d < 1 || e - d > 2)
      return std::nullopt;
    const int v = number(d, e - d);
    if (v < 1 || v > 31)
      return std::nullopt;
    if (english) {
      const std::u32string_view rest = t_.substr(e, 2);
      if ((rest == U"st" || rest == U"nd" || rest == U"rd" || rest == U"th") && !word_at(e + 2))
        return e + 2;
    }
    return e;
  }

  std::optional<Candidate> day_month(std::size_t d) const {
    if (!free_before(d))
      return std::nullopt;
    const auto day_end = day_at(d, true);
    if (!day_end)
      return std::nullopt;
    const bool ordinal = *day_end != digits_end(d);
    const auto m = gap(*day_end);
    if (!m || !text::is_word_char(at(*m)) || is_digit(at(*m)))
      return std::nullopt;
    const Word w = letters(*m);
    const auto kind = month_kind(t_.substr(*m, w.end - *m));
    if (!kind || (ordinal && !is_english(*kind, t_.substr(*m, w.end - *m))))
      return std::nullopt;
    const std::size_t after_month = is_short(*kind) ? w.end_stop : w.end;
    if (auto y = gap(after_month); y && year_at(*y))
      return Candidate{d, *y + 4, U"TARIH"};
    // Without a year only a full, capitalised month name makes a date.
    if (is_short(*kind) || !is_capital(t_[*m]) || word_at(w.end) || !free_after(w.end) ||
        (after_month < n_ && t_[after_month] == U'.' && digit_at(after_month + 1)))
      return std::nullopt;
    return Candidate{d, w.end, U"TARIH"};
  }

  // A month name before the digits at `d`: month and year, or an English month and day
  // with an optional ", year".
  std::optional<Candidate> month_first(std::size_t d) const {
    if (d < 4 || !text::is_space(t_[d - 1]))
      return std::nullopt;
    std::size_t e = d - 1;
    if (text::is_space(t_[e - 1]))
      --e;
    std::size_t letters_end = e;
    if (t_[letters_end - 1] == U'.')
      --letters_end;
    std::size_t b = letters_end;
    while (b > 0 && b + 10 > letters_end && text::is_word_char(t_[b - 1]) && !is_digit(t_[b - 1]))
      --b;
    if (b == letters_end || (b > 0 && text::is_word_char(t_[b - 1])))
      return std::nullopt;
    const auto kind = month_kind(t_.substr(b, letters_end - b));
    if (!kind || (letters_end != e && !is_short(*kind)) || !is_capital(t_[b]))
      return std::nullopt;
    if (year_at(d))
      return Candidate{b, d + 4, U"TARIH"};
    if (!is_english(*kind, t_.substr(b, letters_end - b)))
      return std::nullopt;
    const auto day_end = day_at(d, true);
    if (!day_end || word_at(*day_end))
      return std::nullopt;
    if (at(*day_end) == U',' && at(*day_end + 1) == U' ' && year_at(*day_end + 2))
      return Candidate{b, *day_end + 6, U"TARIH"};
    if (!free_after(*day_end))
      return std::nullopt;
    return Candidate{b, *day_end, U"TARIH"};
  }

  // A tax-number label right before the number at `d` ("VKN:", "Vergi No", "Vergi Kimlik
  // Numarası", "V.D.") or a tax-office label with up to three name words between
  // ("Vergi Dairesi: Kadıköy 1234567890").
  bool has_tax_label(std::size_t d) const {
    // Up to six words before the number, nearest first, folded; a word that cannot be
    // folded (other letters, digits) stays empty and matches no label.
    std::array<std::u32string, 6> words;
    std::array<bool, 6> capital{};
    std::size_t count = 0;
    std::size_t i = d;
    const auto separator = [](char32_t c) {
      return text::is_space(c) || c == U':' || c == U'-' || c == U',' || c == U'/';
    };
    while (count < words.size()) {
      const std::size_t limit = i;
      while (i > 0 && i + 8 > limit && separator(t_[i - 1]))
        --i;
      if (i == limit && i != d)
        break;
      std::size_t b = i;
      while (b > 0 && i - b < 24 && !separator(t_[b - 1]))
        --b;
      if (b == i)
        break;
      capital[count] = is_capital(t_[b]);
      words[count++] = fold(t_.substr(b, i - b));
      i = b;
    }
    const auto ends_with = [&](std::size_t k, std::initializer_list<std::u32string_view> label) {
      // `label` read left to right ends at words[k].
      if (k + label.size() > count)
        return false;
      std::size_t j = k + label.size();
      for (std::u32string_view part : label) {
        if (words[--j] != part)
          return false;
      }
      return true;
    };
    const auto number_label = [&](std::size_t k) {
      for (std::u32string_view v : {U"vkn", U"vkn.", U"v.k.n.", U"v.k.n"}) {
        if (ends_with(k, {v}))
          return true;
      }
      for (std::u32string_view no : {U"no", U"no.", U"numarasi", U"numara"}) {
        if (ends_with(k, {U"vergi", no}) || ends_with(k, {U"vergi", U"kimlik", no}) ||
            ends_with(k, {U"vergi", U"sicil", no}) || ends_with(k, {U"vergi", U"dairesi", no}) ||
            ends_with(k, {U"v.d.", no}) || ends_with(k, {U"vd.", no}) || ends_with(k, {U"vd", no}))
          return true;
      }
      return false;
    };
    const auto office_label = [&](std::size_t k) {
      return ends_with(k, {U"v.d."}) || ends_with(k, {U"vd."}) || ends_with(k, {U"v.d"}) ||
             ends_with(k, {U"vd"}) || ends_with(k, {U"vergi", U"dairesi"});
    };
    if (number_label(0) || office_label(0))
      return true;
    for (std::size_t names = 1; names <= 3 && names < count; ++names) {
      if (!capital[names - 1])
        return false;
      if (office_label(names))
        return true;
    }
    return false;
  }

  std::u32string_view t_;
  std::size_t n_;
};

// The distinct texts of one kind, in order of first appearance.
// The distinct texts of one kind, in order of first appearance, as pieces of the text
// (most repeat, and are not copied until the end).
class KindList {
 public:
  void add(std::u32string_view word) {
    while (!word.empty() && text::is_space(word.front()))
      word.remove_prefix(1);
    while (!word.empty() && text::is_space(word.back()))
      word.remove_suffix(1);
    if (seen_.insert(word).second)
      words_.push_back(word);
  }
  void append_to(std::vector<PatternMatch>& out, std::u32string_view category) const {
    for (std::u32string_view w : words_)
      out.push_back({std::u32string(w), std::u32string(category)});
  }

 private:
  std::vector<std::u32string_view> words_;
  std::unordered_set<std::u32string_view> seen_;
};

}  // namespace

bool is_valid_kimlik_no(std::u32string_view s) {
  if (s.size() != 11 || !std::all_of(s.begin(), s.end(), is_digit) || s[0] == U'0')
    return false;
  int odd = 0;
  int even = 0;
  for (std::size_t k = 0; k < 9; ++k)
    (k % 2 == 0 ? odd : even) += digit(s[k]);
  const int tenth = ((odd * 7 - even) % 10 + 10) % 10;
  const int eleventh = (odd + even + tenth) % 10;
  return digit(s[9]) == tenth && digit(s[10]) == eleventh;
}

bool is_valid_vergi_no(std::u32string_view s) {
  if (s.size() != 10 || !std::all_of(s.begin(), s.end(), is_digit))
    return false;
  int sum = 0;
  for (int k = 0; k < 9; ++k) {
    const int v = (digit(s[static_cast<std::size_t>(k)]) + 9 - k) % 10;
    int w = (v * (1 << (9 - k))) % 9;
    if (v != 0 && w == 0)
      w = 9;
    sum += w;
  }
  return (10 - sum % 10) % 10 == digit(s[9]);
}

bool is_valid_iban(std::u32string_view s) {
  if (s.size() < 15 || s.size() > 34)
    return false;
  // The check digits and the country code move to the end; each letter counts as 10..35.
  int rest = 0;
  for (std::size_t k = 0; k < s.size(); ++k) {
    const char32_t c = ascii_upper(s[(k + 4) % s.size()]);
    if (is_digit(c)) {
      rest = (rest * 10 + digit(c)) % 97;
    } else if (c >= U'A' && c <= U'Z') {
      rest = (rest * 100 + static_cast<int>(c - U'A') + 10) % 97;
    } else {
      return false;
    }
  }
  return rest == 1;
}

bool extra_identifiers_enabled(const char* env_value) {
  return env_value == nullptr || std::string_view(env_value) != "0";
}

std::vector<PatternMatch> find_identifiers(std::u32string_view text, const PatternSpans& spans) {
  const Scanner s(text);
  Taken taken(spans);
  KindList kimlik, iban, vergi, phone, date, address;
  const auto list_of = [&](std::u32string_view category) -> KindList& {
    if (category == kKimlikNo)
      return kimlik;
    if (category == kIban)
      return iban;
    if (category == kVergiNo)
      return vergi;
    return category == U"TARIH" ? date : phone;
  };
  const auto accept = [&](const std::optional<Candidate>& c) {
    bool equal = false;
    if (!c || taken.conflicts(c->start, c->end, equal))
      return false;
    if (!equal)
      list_of(c->category).add(text.substr(c->start, c->end - c->start));
    return true;
  };

  const std::size_t n = text.size();
  std::size_t next = 0;  // candidates never overlap one another
  const auto try_kinds = [&](std::size_t i) -> std::optional<Candidate> {
    // First the kinds that may begin before the digits, then the others, each tried
    // only when the one before found nothing the text can take.
    std::optional<Candidate> c;
    for (int kind = 0; kind < 5; ++kind) {
      switch (kind) {
        case 0:
          c = s.iban(i);
          break;
        case 1:
          c = s.date(i);
          break;
        case 2:
          c = s.kimlik(i);
          break;
        case 3:
          c = s.vergi(i);
          break;
        default:
          c = s.phone(i);
          break;
      }
      if (c && c->start >= next && accept(c))
        return c;
    }
    return std::nullopt;
  };
  // Where the scan goes on after position `i`, a digit, plus sign or bracket.
  const auto step = [&](std::size_t i) -> std::size_t {
    const char32_t c = text[i];
    const bool digits = is_digit(c);
    if (digits ? i > 0 && is_digit(text[i - 1]) : !s.digit_at(i + 1))
      return i + 1;
    if (const std::size_t free = taken.next_free(i); free != i)
      return free;
    std::optional<Candidate> found;
    if (digits) {
      found = try_kinds(i);
    } else if ((found = s.phone(i)) && !accept(found)) {
      found.reset();
    }
    if (!found)
      return i + 1;
    next = found->end;
    return found->end;
  };
  // Most text holds none of these characters: blocks of it are passed over with one test
  // each.
  const auto trigger = [](char32_t c) {
    return static_cast<unsigned>(c - U'0') <= 9u || c == U'+' || c == U'(';
  };
  for (std::size_t i = 0; i < n;) {
    if (i + kBlock <= n && !block_has_trigger(text.data() + i)) {
      i += kBlock;
      continue;
    }
    const std::size_t block_end = std::min(n, i + kBlock);
    while (i < block_end)
      i = trigger(text[i]) ? step(i) : i + 1;
  }

  // Street and neighbourhood names before the cue of each address match.
  for (const Match& m : spans.address) {
    const auto start = s.address_name_start(m.start);
    bool equal = false;
    if (start && !taken.conflicts(*start, m.end, equal))
      address.add(text.substr(*start, m.end - *start));
  }

  std::vector<PatternMatch> out;
  kimlik.append_to(out, kKimlikNo);
  iban.append_to(out, kIban);
  vergi.append_to(out, kVergiNo);
  phone.append_to(out, U"TELEFON");
  date.append_to(out, U"TARIH");
  address.append_to(out, U"ADRES");
  return out;
}

}  // namespace korvelin::detect
