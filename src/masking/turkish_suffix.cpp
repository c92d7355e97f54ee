#include "masking/turkish_suffix.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/unicode.h"

namespace korvelin::masking {
namespace {

// ---- Letters ----------------------------------------------------------------

// The case pairs of the Turkish letters that ASCII lacks or that the
// default mapping pairs otherwise (I and ı, İ and i): capital, small.
constexpr std::array<std::pair<char32_t, char32_t>, 7> kCasePairs = {{
    {U'I', U'ı'},
    {U'İ', U'i'},
    {U'Ç', U'ç'},
    {U'Ğ', U'ğ'},
    {U'Ö', U'ö'},
    {U'Ş', U'ş'},
    {U'Ü', U'ü'},
}};

// The circumflex vowels (Kâzım, Hüsnü Şükrü'nün), in either case, read as
// their plain small twins.
std::optional<char32_t> plain_vowel(char32_t c) {
  switch (c) {
    case U'Â':
    case U'â':
      return U'a';
    case U'Î':
    case U'î':
      return U'i';
    case U'Û':
    case U'û':
      return U'u';
    default:
      return std::nullopt;
  }
}

// Turkish lower case for the letters of the alphabet; anything else is
// unchanged.
char32_t lower_tr(char32_t c) {
  if (const auto plain = plain_vowel(c))
    return *plain;
  for (const auto& [capital, small] : kCasePairs) {
    if (c == capital)
      return small;
  }
  return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

char32_t upper_tr(char32_t c) {
  for (const auto& [capital, small] : kCasePairs) {
    if (c == small)
      return capital;
  }
  return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c;
}

bool is_upper_letter(char32_t c) {
  if (c == U'Â' || c == U'Î' || c == U'Û' || (c >= U'A' && c <= U'Z'))
    return true;
  return std::any_of(kCasePairs.begin(), kCasePairs.end(),
                     [c](const auto& pair) { return pair.first == c; });
}

bool is_vowel(char32_t lower) {
  return std::u32string_view(U"aeıioöuü").find(lower) != std::u32string_view::npos;
}
bool is_back(char32_t vowel) {
  return vowel == U'a' || vowel == U'ı' || vowel == U'o' || vowel == U'u';
}
bool is_voiceless(char32_t lower) {
  return std::u32string_view(U"çfhkpsşt").find(lower) != std::u32string_view::npos;
}
bool is_letter_or_digit(char32_t c) {
  return c != U'_' && text::is_word_char(c);
}
bool is_ascii_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

std::u32string lower_word(std::u32string_view word) {
  std::u32string out;
  for (char32_t c : word) {
    if (c != U'\u0307')  // the dot that full lower-casing leaves on İ
      out.push_back(lower_tr(c));
  }
  return out;
}

// ---- How a word is spoken -----------------------------------------------------

SpokenEnding ending_of_spoken(std::u32string_view lower) {
  SpokenEnding e;
  for (auto it = lower.rbegin(); it != lower.rend(); ++it) {
    if (is_vowel(*it)) {
      e.last_vowel = *it;
      break;
    }
  }
  const char32_t last = lower.empty() ? U'e' : lower.back();
  e.ends_in_vowel = is_vowel(last);
  e.voiceless_end = !e.ends_in_vowel && is_voiceless(last);
  return e;
}

// The last word of a number as it is read aloud: 2024 "dört", 1990 "doksan",
// 100 "yüz", 3000 "bin", 0 "sıfır".
std::u32string_view spoken_number_end(std::u32string_view digits) {
  static constexpr std::array<std::u32string_view, 10> kOnes = {
      U"sıfır", U"bir", U"iki", U"üç", U"dört", U"beş", U"altı", U"yedi", U"sekiz", U"dokuz"};
  static constexpr std::array<std::u32string_view, 10> kTens = {
      U"", U"on", U"yirmi", U"otuz", U"kırk", U"elli", U"altmış", U"yetmiş", U"seksen", U"doksan"};
  static constexpr std::array<std::u32string_view, 5> kGroups = {U"bin", U"milyon", U"milyar",
                                                                 U"trilyon", U"katrilyon"};
  std::size_t place = 0;  // of the last digit that is not 0, counted from the right
  while (place < digits.size() && digits[digits.size() - 1 - place] == U'0')
    ++place;
  if (place == digits.size())
    return kOnes[0];
  const auto digit = static_cast<std::size_t>(digits[digits.size() - 1 - place] - U'0');
  if (place == 0)
    return kOnes[digit];
  if (place == 1)
    return kTens[digit];
  if (place == 2)
    return U"yüz";
  return kGroups[std::min((place - 3) / 3, kGroups.size() - 1)];
}

// The name of a letter as it is spelled out: vowels as themselves, the
// consonants with "e" (be, ce, ... TDK'ye, ABD'de), q "kü", x "iks".
std::u32string letter_name(char32_t lower) {
  if (is_vowel(lower))
    return std::u32string(1, lower);
  if (lower == U'q')
    return U"kü";
  if (lower == U'x')
    return U"iks";
  if (lower == U'w')
    return U"ve";
  return std::u32string(1, lower) + U"e";
}

// Final consonant pairs that a Turkish word can end in (Türk, kırk, üst,
// Kurt, Berk, aşk); a written abbreviation that ends otherwise (AKP, ABD)
// cannot be read as a word.
bool is_final_cluster(char32_t a, char32_t b) {
  static constexpr std::array<std::u32string_view, 8> kClusters = {
      U"rt rk rp rç rs rd rg rm rn rz rş rf",
      U"nt nk nç nd ng ns nz",
      U"lt lk lp lç ld lm ls lf lz",
      U"st şt ks ft kt ht hs",
      U"mp mt ps zm sm",
      U"yt yk yn yl ym yr yp ys yş yz",
      U"şk",
      U"ğr ğd ğm ğl ğn",
  };
  const std::u32string pair{a, b};
  for (auto row : kClusters) {
    for (std::size_t i = 0; i + 1 < row.size(); i += 3) {
      if (row.substr(i, 2) == pair)
        return true;
    }
  }
  return false;
}

// An upper-case abbreviation that cannot be pronounced as a Turkish word is
// read letter by letter (THY, PTT, TBMM, AKP); one that can (NATO, ASELSAN,
// ODTÜ, KAYA) is read as a word.
bool read_by_letters(std::u32string_view lower) {
  if (std::none_of(lower.begin(), lower.end(), is_vowel))
    return true;
  if (lower.size() >= 2 && !is_vowel(lower[0]) && !is_vowel(lower[1]))
    return true;
  std::size_t run = 0;
  for (char32_t c : lower) {
    run = is_vowel(c) ? 0 : run + 1;
    if (run >= 3)
      return true;
  }
  const std::size_t n = lower.size();
  return n >= 2 && !is_vowel(lower[n - 1]) && !is_vowel(lower[n - 2]) &&
         !is_final_cluster(lower[n - 2], lower[n - 1]);
}

// Words whose last syllable takes front suffixes after a back vowel: the
// palatal l of Arabic names and loans (Kemal'e, Celal'in, alkolü), saat.
bool takes_front_suffixes(std::u32string_view lower) {
  static constexpr std::array<std::u32string_view, 22> kWords = {
      U"kemal", U"cemal",    U"celal",  U"bilal",   U"hilal",    U"nihal", U"iclal",   U"ikbal",
      U"celâl", U"istiklal", U"hayal",  U"ihtimal", U"meal",     U"saat",  U"kontrol", U"alkol",
      U"gol",   U"rol",      U"petrol", U"sembol",  U"protokol", U"futbol"};
  return std::find(kWords.begin(), kWords.end(), lower) != kWords.end();
}

char32_t fronted(char32_t vowel) {
  switch (vowel) {
    case U'a':
      return U'e';
    case U'ı':
      return U'i';
    case U'o':
      return U'ö';
    case U'u':
      return U'ü';
    default:
      return vowel;
  }
}

bool ends_with(std::u32string_view word, std::u32string_view end) {
  return word.size() >= end.size() && word.substr(word.size() - end.size()) == end;
}

// The last word of a name of several words that ends in a third-person
// possessive: Üniversitesi, Barosu, Bakanlığı, Müdürlüğü, Hizmetleri,
// Şirketi. Its case suffixes take the buffer n (Üniversitesi'ne).
bool is_possessive_compound_end(std::u32string_view lower) {
  static constexpr std::array<std::u32string_view, 10> kWords = {
      U"şirketi",     U"kurumu", U"vakfı",   U"meclisi", U"merkezi",
      U"cumhuriyeti", U"sarayı", U"konseyi", U"ofisi",   U"kulübü"};
  if (std::find(kWords.begin(), kWords.end(), lower) != kWords.end())
    return true;
  if (lower.size() < 4)
    return false;
  const char32_t high = lower.back();
  if (high != U'ı' && high != U'i' && high != U'u' && high != U'ü')
    return false;
  const char32_t before = lower[lower.size() - 2];
  if (before == U'ğ')
    return true;
  if (before == U's' && is_vowel(lower[lower.size() - 3]))
    return true;
  return ends_with(lower, U"ları") || ends_with(lower, U"leri");
}

// ---- Suffixes -----------------------------------------------------------------

enum class Morph { plural, p1sg, p2sg, p3sg, p1pl, p2pl, gen, dat, acc, loc, abl, ins, ki, cop };

struct State {
  SpokenEnding ending;
  bool pronominal_n = false;  // after a third-person possessive or "ki"
};

char32_t harmony_a(const State& s) {
  return is_back(s.ending.last_vowel) ? U'a' : U'e';
}
char32_t harmony_i(const State& s) {
  switch (s.ending.last_vowel) {
    case U'a':
    case U'ı':
      return U'ı';
    case U'o':
    case U'u':
      return U'u';
    case U'ö':
    case U'ü':
      return U'ü';
    default:
      return U'i';
  }
}

std::u32string render_one(Morph m, const State& s) {
  const bool v = s.ending.ends_in_vowel;
  const char32_t a = harmony_a(s);
  const char32_t i = harmony_i(s);
  const char32_t d = s.ending.voiceless_end ? U't' : U'd';
  std::u32string link = v ? U"" : std::u32string(1, i);  // the (I) of consonant stems
  switch (m) {
    case Morph::plural:
      return {U'l', a, U'r'};
    case Morph::p1sg:
      return link + U"m";
    case Morph::p2sg:
      return link + U"n";
    case Morph::p3sg:
      return (v ? U"s" : U"") + std::u32string(1, i);
    case Morph::p1pl:
      return link + U"m" + i + U"z";
    case Morph::p2pl:
      return link + U"n" + i + U"z";
    case Morph::gen:
      return (v || s.pronominal_n ? U"n" : U"") + std::u32string{i, U'n'};
    case Morph::dat:
      return (s.pronominal_n ? U"n" : v ? U"y" : U"") + std::u32string(1, a);
    case Morph::acc:
      return (s.pronominal_n ? U"n" : v ? U"y" : U"") + std::u32string(1, i);
    case Morph::loc:
      return s.pronominal_n ? std::u32string{U'n', U'd', a} : std::u32string{d, a};
    case Morph::abl:
      return (s.pronominal_n ? std::u32string{U'n', U'd', a} : std::u32string{d, a}) + U"n";
    case Morph::ins:
      return (v ? U"y" : U"") + std::u32string{U'l', a};
    case Morph::ki:
      return U"ki";
    case Morph::cop:
      return {d, i, U'r'};
  }
  return {};
}

std::u32string render(const std::vector<Morph>& morphs, const SpokenEnding& ending) {
  State s{ending, ending.possessive_end && ending.ends_in_vowel};
  std::u32string out;
  for (Morph m : morphs) {
    const std::u32string piece = render_one(m, s);
    out += piece;
    for (char32_t c : piece) {
      if (is_vowel(c))
        s.ending.last_vowel = c;
    }
    s.ending.ends_in_vowel = is_vowel(piece.back());
    s.ending.voiceless_end = !s.ending.ends_in_vowel && is_voiceless(piece.back());
    s.pronominal_n = m == Morph::p3sg || m == Morph::ki;
  }
  return out;
}

// The suffix sequences the rules know, most likely reading first: where two
// readings are written alike ('i: accusative or possessive), the first wins.
std::vector<std::vector<Morph>> known_sequences() {
  using M = Morph;
  const std::array<M, 6> cases = {M::gen, M::dat, M::acc, M::loc, M::abl, M::ins};
  std::vector<std::vector<M>> out;
  auto with_cases = [&](const std::vector<M>& head, bool bare) {
    if (bare && !head.empty())
      out.push_back(head);
    for (M c : cases) {
      auto seq = head;
      seq.push_back(c);
      out.push_back(seq);
    }
    for (M c : {M::loc, M::gen}) {
      auto seq = head;
      seq.push_back(c);
      seq.push_back(M::ki);
      out.push_back(seq);
    }
  };
  with_cases({}, false);
  out.push_back({M::cop});
  out.push_back({M::loc, M::cop});
  with_cases({M::plural}, true);
  with_cases({M::p3sg}, true);
  with_cases({M::plural, M::p3sg}, true);
  for (M p : {M::p1sg, M::p2sg, M::p1pl, M::p2pl}) {
    with_cases({p}, true);
  }
  return out;
}

// Every written form of every known sequence, over every kind of word end.
const std::unordered_map<std::u32string, std::vector<Morph>>& written_forms() {
  static const auto forms = [] {
    std::unordered_map<std::u32string, std::vector<Morph>> map;
    const auto sequences = known_sequences();
    for (const auto& seq : sequences) {
      for (char32_t vowel : std::u32string_view(U"aeıioöuü")) {
        for (int end = 0; end < 3; ++end) {
          for (bool possessive : {false, true}) {
            SpokenEnding e{vowel, end == 0, end == 2, possessive};
            map.try_emplace(render(seq, e), seq);
          }
        }
      }
    }
    return map;
  }();
  return forms;
}

}  // namespace

std::optional<SpokenEnding> spoken_ending(std::u32string_view value) {
  const std::vector<std::u32string> words = text::split_words(value);
  if (words.empty())
    return std::nullopt;
  std::u32string_view word = words.back();
  while (!word.empty() && !is_letter_or_digit(word.back()))
    word.remove_suffix(1);
  if (word.empty())
    return std::nullopt;
  if (is_ascii_digit(word.back())) {
    std::size_t from = word.size();
    while (from > 0 && is_ascii_digit(word[from - 1]))
      --from;
    return ending_of_spoken(spoken_number_end(word.substr(from)));
  }
  // The trailing run of letters: "Sarıyer-İstanbul" ends in "İstanbul",
  // "a@ornek.com" in "com", "A.Ş" in "Ş".
  std::size_t from = word.size();
  while (from > 0 && is_letter_or_digit(word[from - 1]) && !is_ascii_digit(word[from - 1]))
    --from;
  const std::u32string_view letters = word.substr(from);
  if (letters.empty())
    return std::nullopt;
  const std::u32string lower = lower_word(letters);
  const bool dotted = from >= 1 && word[from - 1] == U'.' && letters.size() == 1;
  const bool capitals =
      letters.size() >= 2 && std::all_of(letters.begin(), letters.end(), is_upper_letter);
  // Letters without a vowel are spelled out whatever their case ("com.tr").
  const bool no_vowel = std::none_of(lower.begin(), lower.end(), is_vowel);
  if (dotted || no_vowel || (capitals && read_by_letters(lower)))
    return ending_of_spoken(letter_name(lower.back()));
  SpokenEnding e = ending_of_spoken(lower);
  if (takes_front_suffixes(lower))
    e.last_vowel = fronted(e.last_vowel);
  e.possessive_end = words.size() >= 2 && is_possessive_compound_end(lower);
  return e;
}

std::optional<std::u32string> reharmonise_suffix(std::u32string_view suffix,
                                                 const SpokenEnding& ending) {
  if (suffix.empty())
    return std::nullopt;
  const bool capitals = std::all_of(suffix.begin(), suffix.end(), is_upper_letter);
  const std::u32string lower = lower_word(suffix);
  const auto& forms = written_forms();
  const auto found = forms.find(lower);
  if (found == forms.end())
    return std::nullopt;
  std::u32string out = render(found->second, ending);
  if (capitals)
    std::transform(out.begin(), out.end(), out.begin(), upper_tr);
  return out;
}

}  // namespace korvelin::masking
