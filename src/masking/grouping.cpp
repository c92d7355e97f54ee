#include "masking/grouping.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "masking/suffix_letters.h"
#include "text/regex.h"
#include "text/unicode.h"

namespace korvelin::masking {
namespace {

using text::Regex;

// An apostrophe suffix: the run takes a-z caselessly, which also covers İ, ı,
// ſ and the Kelvin sign, and stops before ç ğ ö ş ü.
const Regex& suffix_pattern() {
  static const Regex re(U"\\s*['\u2019]\\s*[a-z]+", {.ignore_case = true});
  return re;
}

// The root form of a person alias: the case-sensitive Turkish letter class,
// which holds the ASCII I but not İ.
const Regex& root_suffix_pattern() {
  static const Regex re(U"\\s*['\u2019]\\s*[" + suffix_letter_class() + U"]+");
  return re;
}

// Titles in the order they are removed; "Prof.Dr." thus leaves "Dr.".
const std::vector<Regex>& title_patterns() {
  static const std::vector<Regex> patterns = [] {
    constexpr std::array<std::u32string_view, 6> titles = {U"Bey",   U"Han\u0131m", U"Hoca",
                                                           U"Prof.", U"Dr.",        U"Say\u0131n"};
    std::vector<Regex> out;
    for (auto title : titles) {
      out.emplace_back(U"\\b" + text::escape(title) + U"\\b",
                       text::RegexFlags{.ignore_case = true});
    }
    return out;
  }();
  return patterns;
}

// The distinct strings of `items`, in order of first appearance, so that the
// alias lists come out the same on every run.
std::vector<std::u32string> distinct(const std::vector<std::u32string>& items) {
  std::vector<std::u32string> out;
  std::unordered_set<std::u32string> seen;
  for (const auto& item : items) {
    if (seen.insert(item).second) {
      out.push_back(item);
    }
  }
  return out;
}

// A map from anchor to its raws that iterates in key insertion order.
class GroupMap {
 public:
  struct Group {
    std::u32string anchor;
    std::vector<std::u32string> raws;
  };

  Group& at_or_create(const std::u32string& anchor) { return at_or_create(anchor, anchor); }
  // The group of `key`, created with `anchor` when the key is new.
  Group& at_or_create(const std::u32string& key, const std::u32string& anchor) {
    auto [it, inserted] = index_.try_emplace(key, groups_.size());
    if (inserted) {
      groups_.push_back({anchor, {}});
    }
    return groups_[it->second];
  }
  std::vector<Group>& groups() { return groups_; }

 private:
  std::vector<Group> groups_;
  std::unordered_map<std::u32string, std::size_t> index_;
};

struct ParsedDraft {
  std::u32string raw;
  std::u32string clean;
};

// The category whose groups a draft of code `cat` joins: persons and the
// pool of organisations, locations and addresses gather several codes; a
// category outside `entities` takes the drafts of its own code. Any other
// code (a model type without a Turkish code, KURUM_VEYA_ADRES) is ignored.
std::optional<Category> route_of(std::u32string_view cat) {
  if (cat == U"KISI" || cat == U"PER") {
    return Category::kisi;
  }
  if (cat == U"KURUM" || cat == U"LOKASYON" || cat == U"ADRES" || cat == U"ORG" || cat == U"LOC") {
    return Category::kurum_veya_adres;
  }
  const auto category = category_with_code(cat);
  if (category && list_of(*category) != RecordList::entities) {
    return category;
  }
  return std::nullopt;
}

using WordSet = std::unordered_set<std::u32string>;

WordSet word_set(std::u32string_view s) {
  auto words = text::split_words(s);
  return WordSet(words.begin(), words.end());
}

std::u32string lower_first(std::u32string_view s) {
  return text::to_lower(s.substr(0, 1));
}

std::u32string without_dots(std::u32string_view s) {
  std::u32string out;
  for (char32_t c : s) {
    if (c != U'.') {
      out.push_back(c);
    }
  }
  return out;
}

bool is_pass1_anchor(std::u32string_view clean) {
  return clean.find(U' ') != std::u32string_view::npos &&
         clean.find(U'.') == std::u32string_view::npos;
}

// Whether a pass-2 person draft belongs to `anchor`: all its words (dots
// removed) are words of the anchor, or it is an initial-and-surname form such
// as "A. Yılmaz" with the anchor's first letter and last word.
bool person_matches(const std::u32string& clean, const WordSet& draft_words,
                    const std::u32string& last_word, const std::u32string& anchor,
                    const WordSet& anchor_words) {
  const bool subset = std::all_of(draft_words.begin(), draft_words.end(),
                                  [&](const auto& w) { return anchor_words.contains(w); });
  if (subset) {
    return true;
  }
  return clean.size() > 1 && !anchor.empty() && lower_first(clean) == lower_first(anchor) &&
         anchor_words.contains(last_word);
}

void group_persons(const std::vector<ParsedDraft>& drafts, GroupedEntities& out) {
  GroupMap groups;
  std::vector<const ParsedDraft*> others;
  for (const auto& d : drafts) {
    if (is_pass1_anchor(d.clean)) {
      groups.at_or_create(d.clean).raws.push_back(d.raw);
    } else {
      others.push_back(&d);
    }
  }
  std::vector<WordSet> anchor_words;  // lower-cased words of each anchor, by group index
  for (const ParsedDraft* d : others) {
    const WordSet draft_words = word_set(text::to_lower(without_dots(d->clean)));
    const auto lowered_words = text::split_words(text::to_lower(d->clean));
    const std::u32string last_word =
        lowered_words.empty() ? std::u32string() : lowered_words.back();
    bool joined = false;
    // Anchors in insertion order: pass-1 anchors, then the groups founded so far in pass 2.
    auto& all_groups = groups.groups();
    for (std::size_t g = 0; g < all_groups.size(); ++g) {
      if (g == anchor_words.size()) {
        anchor_words.push_back(word_set(text::to_lower(all_groups[g].anchor)));
      }
      if (person_matches(d->clean, draft_words, last_word, all_groups[g].anchor, anchor_words[g])) {
        all_groups[g].raws.push_back(d->raw);
        joined = true;
        break;
      }
    }
    if (!joined) {
      groups.at_or_create(d->clean).raws.push_back(d->raw);
    }
  }
  for (auto& group : groups.groups()) {
    std::vector<std::u32string> all = group.raws;
    for (const auto& raw : group.raws) {
      all.push_back(text::strip(root_suffix_pattern().replace_all(raw, U"")));
    }
    all.push_back(group.anchor);
    out.push_back({Category::kisi, group.anchor, distinct(all)});
  }
}

// Whether `needle` occurs in `hay` with no word character right before and
// right after that occurrence ("Ankara" in "ankara büyükşehir belediyesi",
// but not "ada" in "adana").
bool contains_as_words(const std::u32string& hay, const std::u32string& needle) {
  for (std::size_t pos = hay.find(needle); pos != std::u32string::npos;
       pos = hay.find(needle, pos + 1)) {
    const std::size_t end = pos + needle.size();
    const bool free_before = pos == 0 || !text::is_word_char(hay[pos - 1]);
    const bool free_after = end == hay.size() || !text::is_word_char(hay[end]);
    if (free_before && free_after) {
      return true;
    }
    if (pos == hay.size()) {
      break;
    }
  }
  return false;
}

void group_organisations(std::vector<ParsedDraft> drafts, GroupedEntities& out) {
  std::stable_sort(drafts.begin(), drafts.end(), [](const ParsedDraft& a, const ParsedDraft& b) {
    return a.clean.size() > b.clean.size();
  });
  struct Anchor {
    std::u32string lowered;
    std::size_t group;
  };
  GroupMap groups;
  std::vector<Anchor> anchors;
  for (const auto& d : drafts) {
    const std::u32string lowered = text::to_lower(d.clean);
    auto it = std::find_if(anchors.begin(), anchors.end(),
                           [&](const Anchor& a) { return contains_as_words(a.lowered, lowered); });
    if (it != anchors.end()) {
      groups.groups()[it->group].raws.push_back(d.raw);
    } else {
      const std::size_t before = groups.groups().size();
      groups.at_or_create(d.clean).raws.push_back(d.raw);
      if (groups.groups().size() > before) {
        anchors.push_back({lowered, before});
      }
    }
  }
  for (auto& group : groups.groups()) {
    std::vector<std::u32string> all = group.raws;
    all.push_back(group.anchor);
    out.push_back({Category::kurum_veya_adres, group.anchor, distinct(all)});
  }
}

void append_keyed(GroupMap& groups, Category category, GroupedEntities& out) {
  for (auto& group : groups.groups()) {
    out.push_back({category, group.anchor, distinct(group.raws)});
  }
}

// Digits and letters only, ASCII letters upper-cased: the value of an IBAN,
// a kimlik or a tax number however it is grouped or cased.
std::u32string identifier_key(std::u32string_view value) {
  std::u32string out;
  for (char32_t c : value) {
    if (c >= U'a' && c <= U'z') {
      out.push_back(c - U'a' + U'A');
    } else if (text::is_word_char(c)) {
      out.push_back(c);
    }
  }
  return out;
}

// The key of a group outside `entities`: its cleaned value, or for the
// numbers the value they stand for.
std::u32string group_key(Category category, const std::u32string& clean, PhoneKeys phone_keys) {
  std::u32string key;
  switch (category) {
    case Category::telefon:
      if (phone_keys == PhoneKeys::digits) {
        key = phone_key(clean);
      }
      break;
    case Category::kimlik_no:
    case Category::iban:
    case Category::vergi_no:
      key = identifier_key(clean);
      break;
    default:
      break;
  }
  return key.empty() ? clean : key;
}

}  // namespace

std::u32string phone_key(std::u32string_view phone) {
  std::u32string digits;
  bool plus = false;
  for (char32_t c : phone) {
    if (c >= U'0' && c <= U'9') {
      digits.push_back(c);
    } else if (c == U'+' && digits.empty()) {
      plus = true;
    }
  }
  if (!plus && digits.starts_with(U"00")) {
    digits.erase(0, 2);
    plus = true;
  }
  if (plus || (digits.size() == 12 && digits.starts_with(U"90"))) {
    if (!digits.starts_with(U"90")) {
      return U"+" + digits;
    }
    digits.erase(0, 2);
  }
  if (digits.size() == 11 && digits.front() == U'0') {
    digits.erase(0, 1);
  }
  return digits;
}

std::u32string clean_entity_text(std::u32string_view input, TitleRule titles) {
  std::u32string s = suffix_pattern().replace_all(input, U"");
  if (titles == TitleRule::remove) {
    for (const auto& title : title_patterns()) {
      s = title.replace_all(s, U"");
    }
  }
  std::u32string stripped = text::strip(s);
  return stripped.empty() ? s : stripped;
}

GroupedEntities group_entities(const DraftEntities& drafts, PhoneKeys phone_keys) {
  std::vector<ParsedDraft> persons;
  std::vector<ParsedDraft> organisations;
  // The groups of each category outside `entities`, keyed by cleaned value.
  std::array<GroupMap, kCategoryTable.size()> keyed;

  // The drafts are walked in the order given, which is the order of first
  // appearance in the document: the same PDF always yields the same groups in
  // the same order, and so the same mask codes.
  for (const auto& draft : drafts) {
    std::u32string raw = text::strip(draft.text);
    if (raw.size() < 3) {
      continue;
    }
    const auto category = route_of(text::strip(draft.category));
    if (!category) {
      continue;
    }
    if (*category == Category::kisi) {
      std::u32string clean = clean_entity_text(raw, TitleRule::remove);
      // A bare title ("Sayın", "Bey'in") names nobody; as an anchor it would
      // give a code that cannot be restored.
      if (!text::strip(clean).empty()) {
        persons.push_back({std::move(raw), std::move(clean)});
      }
    } else if (*category == Category::kurum_veya_adres) {
      std::u32string clean = clean_entity_text(raw, TitleRule::keep);
      organisations.push_back({std::move(raw), std::move(clean)});
    } else {
      std::u32string clean = clean_entity_text(raw, TitleRule::keep);
      keyed[static_cast<std::size_t>(*category)]
          .at_or_create(group_key(*category, clean, phone_keys), clean)
          .raws.push_back(std::move(raw));
    }
  }

  GroupedEntities out;
  group_persons(persons, out);
  group_organisations(std::move(organisations), out);
  for (const CategoryRow& row : kCategoryTable) {
    append_keyed(keyed[static_cast<std::size_t>(row.category)], row.category, out);
  }
  return out;
}

}  // namespace korvelin::masking
