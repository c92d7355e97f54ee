#pragma once
// The fixed-pattern detectors: e-mail addresses, Turkish mobile numbers,
// street addresses and dates, found over the whole text of a document.
#include <string>
#include <string_view>
#include <vector>

#include "text/regex.h"

namespace korvelin::detect {

struct PatternMatch {
  std::u32string word;          // the matched text (stripped, except for e-mail addresses)
  std::u32string entity_group;  // "EPOSTA", "TELEFON", "ADRES" or "TARIH"
  friend bool operator==(const PatternMatch&, const PatternMatch&) = default;
};

// Where the detectors matched: every match of each detector, left to right, as code-point
// spans of the text (before stripping and before equal strings collapse).
struct PatternSpans {
  std::vector<text::Match> email;
  std::vector<text::Match> phone;
  std::vector<text::Match> address;
  std::vector<text::Match> date;
};

// An address runs from its cue to the end of its terminator in at most this many code
// points; a cue whose first terminator ends further away yields nothing. No address is
// longer, and an unbounded run from a cue inside an ordinary word can swallow pages.
inline constexpr std::size_t kAddressMaxLength = 150;

PatternSpans find_pattern_spans(std::u32string_view text);

// One detector's matches alone, as find_pattern_spans finds them; its benchmark times each
// detector on its own against the same pattern elsewhere.
std::vector<text::Match> find_email_spans(std::u32string_view text);
std::vector<text::Match> find_phone_spans(std::u32string_view text);
std::vector<text::Match> find_address_spans(std::u32string_view text);
std::vector<text::Match> find_date_spans(std::u32string_view text);

// The records of the spans, in the order e-mail, phone, address, date. Within one detector
// each distinct matched string gives one record, in order of its first appearance.
std::vector<PatternMatch> pattern_records(std::u32string_view text, const PatternSpans& spans);

// pattern_records(text, find_pattern_spans(text)). Never fails on any text; an empty text
// gives an empty list.
std::vector<PatternMatch> advanced_regex_parser(std::u32string_view text);

// The patterns themselves, as written in the regex wrapper's dialect.
inline constexpr std::u32string_view kEmailPattern =
    U"[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}";
inline constexpr std::u32string_view kPhonePattern =
    U"(?:\\+?90\\s?|0?\\s?)?5\\d{2}\\s?\\d{3}\\s?\\d{2}\\s?\\d{2}";
inline constexpr std::u32string_view kAddressCues =
    U"(?:Mah\\.|Mahallesi|Sok\\.|Sokak|Cad\\.|Caddesi|Bulvarı)";
inline constexpr std::u32string_view kAddressTerminators =
    U"(?:No\\s?:\\s?\\d+|\\b\\d{5}\\b|[İi]STANBUL|[Aa]NKARA|[İi]ZMİR|[Bb]ursa|[Aa]dana)";
inline constexpr std::u32string_view kDatePattern =
    U"\\b\\d{1,2}[./-]\\d{1,2}[./-]\\d{2,4}\\b|\\b\\d{1,2}\\s(?:Ocak|Şubat|Mart|Nisan|Mayıs|"
    U"Haziran|Temmuz|Ağustos|Eylül|Ekim|Kasım|Aralık)\\s\\d{4}\\b";

}  // namespace korvelin::detect
