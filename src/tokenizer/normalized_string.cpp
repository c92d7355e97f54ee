// The normalised text: rewriting it with its spans (Unicode normal forms,
// lower case, filters, replacements) and splitting it at delimiters.
#include "tokenizer/normalized_string.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>

#include "tokenizer/char_classes.h"
#include "tokenizer/json_fields.h"

namespace korvelin::tokenizer::detail {

// Gives each code point the one-wide span [i, i + 1), so the text starts out mapped to itself, and
// leaves orig_start at 0. The functions below keep align the same length as text, and rely on
// finding it so.
NString NString::from_original(std::u32string_view original) {
  NString s;
  s.text.assign(original);
  s.align.resize(original.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    s.align[i] = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1)};
  }
  return s;
}

// Copies the half-open range [begin, end) with its spans, which still count from the start of the
// original text, not of the slice. The caller must keep begin <= end <= size().
NString NString::slice(std::size_t begin, std::size_t end) const {
  NString out;
  out.text.assign(text, begin, end - begin);
  out.align.assign(align.begin() + static_cast<std::ptrdiff_t>(begin),
                   align.begin() + static_cast<std::ptrdiff_t>(end));
  // An empty slice has no first span to read, so it takes over orig_start from the text it was cut
  // from.
  out.orig_start = begin < end ? align[begin].start : orig_start;
  return out;
}

// Replaces [begin, end) by the characters of dest and works out their spans by walking idx over
// the old characters. With "abc" and dest {x,-1},{c,0}, x takes the span of a and idx goes from 0
// to 2, so c keeps its own span. The span of the dropped b is not joined to that of x.
void transform_range(NString& s, std::size_t begin, std::size_t end,
                     const std::vector<Change>& dest, std::size_t initial_offset) {
  std::u32string new_text;
  std::vector<Align> new_align;
  new_text.reserve(dest.size());
  new_align.reserve(dest.size());
  // Characters dropped before the first kept one have no entry in dest to carry their count, so
  // initial_offset steps over them here.
  std::size_t idx = begin + initial_offset;
  const std::size_t n = s.align.size();
  for (const Change& ch : dest) {
    Align a{0, 0};
    if (ch.change > 0) {
      // An inserted character shares the span of the character before it.
      if (idx >= 1)
        a = s.align[std::min(idx - 1, n - 1)];
    } else {
      // The clamp to n - 1 keeps the read inside align when the change codes consume more old
      // characters than there are.
      if (n > 0)
        a = s.align[std::min(idx, n - 1)];
      // A code of 0 moves on by one old character, -2 by three. Inserted characters leave idx
      // alone, which is why several in a row share one span.
      idx += 1 + static_cast<std::size_t>(-ch.change);
    }
    new_text.push_back(ch.c);
    new_align.push_back(a);
  }
  // A rewrite of the whole text can take over the new buffers. Otherwise text and align are
  // patched over the same range, so that they stay in step.
  if (begin == 0 && end == s.text.size()) {
    s.text = std::move(new_text);
    s.align = std::move(new_align);
    return;
  }
  s.text.replace(begin, end - begin, new_text);
  s.align.erase(s.align.begin() + static_cast<std::ptrdiff_t>(begin),
                s.align.begin() + static_cast<std::ptrdiff_t>(end));
  s.align.insert(s.align.begin() + static_cast<std::ptrdiff_t>(begin), new_align.begin(),
                 new_align.end());
}

void transform(NString& s, const std::vector<Change>& dest, std::size_t initial_offset) {
  transform_range(s, 0, s.text.size(), dest, initial_offset);
}

namespace {

// ICU owns this shared, unchangeable instance, so returning a reference is fine and nobody may
// delete it. The same holds for the two getters below.
const icu::Normalizer2& nfd_instance() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || n == nullptr)
    fail("ICU NFD data is unavailable");
  return *n;
}
const icu::Normalizer2& nfkd_instance() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFKDInstance(status);
  if (U_FAILURE(status) || n == nullptr)
    fail("ICU NFKD data is unavailable");
  return *n;
}
const icu::Normalizer2& nfc_instance() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status) || n == nullptr)
    fail("ICU NFC data is unavailable");
  return *n;
}

// Combining classes other than 0 begin at U+0300, so lower characters are answered without asking
// ICU.
std::uint8_t ccc(char32_t c) {
  if (c < 0x300)
    return 0;
  return u_getCombiningClass(static_cast<UChar32>(c));
}

// Full decomposition of one character, appended to out.
void decompose_char(const icu::Normalizer2& n, char32_t c, bool compat, std::u32string& out) {
  // Characters the reference leaves alone (it knows no decomposition for
  // those added to Unicode after its tables) stay as they are.
  if (c < (compat ? 0xA0u : 0xC0u) || !(compat ? has_nfkd(c) : has_nfd(c))) {
    out.push_back(c);
    return;
  }
  // ICU gives the full mapping, already decomposed down to the last step, so the result needs no
  // second pass.
  icu::UnicodeString d;
  if (!n.getDecomposition(static_cast<UChar32>(c), d)) {
    out.push_back(c);
    return;
  }
  // The mapping is UTF-16. Stepping by U16_LENGTH takes a surrogate pair as one code point instead
  // of two halves.
  for (int32_t i = 0; i < d.length();) {
    UChar32 x = d.char32At(i);
    out.push_back(static_cast<char32_t>(x));
    i += U16_LENGTH(x);
  }
}

// A decomposed character with its combining class kept beside it, so that sorting needs no further
// lookups. The change code moves along with its character.
struct Classed {
  std::uint8_t cls;
  char32_t c;
  int change;
};

// Decomposes and canonically reorders, with the change codes the
// reference's decomposition iterator gives: 0 for the first character of a
// decomposition, +1 for each further one.
std::vector<Change> decompose(const std::u32string& text, bool compat) {
  const icu::Normalizer2& n = compat ? nfkd_instance() : nfd_instance();
  std::vector<Classed> buffer;
  buffer.reserve(text.size() + 8);
  // Entries before ready_end are in their final order. Those from ready_end on are one starter
  // (class 0) at most and the marks after it.
  std::size_t ready_end = 0;
  auto sort_pending = [&] {
    // The sort has to be stable, since marks of equal class must keep their order. For a, U+0301
    // (class 230), U+0323 (class 220) it gives a, U+0323, U+0301.
    std::stable_sort(buffer.begin() + static_cast<std::ptrdiff_t>(ready_end), buffer.end(),
                     [](const Classed& a, const Classed& b) { return a.cls < b.cls; });
    ready_end = buffer.size();
  };
  std::u32string d;
  for (char32_t c : text) {
    d.clear();
    decompose_char(n, c, compat, d);
    for (std::size_t k = 0; k < d.size(); ++k) {
      std::uint8_t cls = ccc(d[k]);
      // A starter closes the run before it. Sorting before the push keeps marks from moving across
      // it, and the starter itself opens the next run, where class 0 holds it in front.
      if (cls == 0)
        sort_pending();
      buffer.push_back({cls, d[k], k == 0 ? 0 : 1});
    }
  }
  // No starter follows the last run, so it is sorted here.
  sort_pending();
  std::vector<Change> out;
  out.reserve(buffer.size());
  for (const Classed& x : buffer)
    out.push_back({x.c, x.change});
  return out;
}

std::optional<char32_t> compose_pair(char32_t a, char32_t b) {
  // ICU returns a negative value when the two characters have no composite.
  UChar32 r = nfc_instance().composePair(static_cast<UChar32>(a), static_cast<UChar32>(b));
  if (r < 0)
    return std::nullopt;
  return static_cast<char32_t>(r);
}

// Canonical composition over the decomposed sequence, merging change codes
// as the reference's recomposition iterator does.
std::vector<Change> recompose(const std::vector<Change>& input) {
  std::vector<Change> out;
  out.reserve(input.size());
  std::vector<Change> buffer;
  std::optional<Change> composee;
  std::optional<std::uint8_t> last_ccc;
  for (const Change& cur : input) {
    std::uint8_t ch_class = ccc(cur.c);
    if (!composee) {
      // A mark with no starter before it has nothing to merge with and goes straight out.
      if (ch_class != 0) {
        out.push_back(cur);
        continue;
      }
      composee = cur;
      continue;
    }
    Change k = *composee;
    if (!last_ccc) {
      // With no mark in between, even two starters may merge, as Hangul jamo do.
      if (auto r = compose_pair(k.c, cur.c)) {
        // The merged character consumes what both parts consumed. An é that was decomposed arrives
        // as 0 and +1 and gives 0 + 1 - 1 = 0, one character for one. An e and U+0301 that stood
        // apart in the text arrive as 0 and 0 and give -1, so the accent's old position is
        // dropped.
        composee = Change{*r, k.change + cur.change - 1};
        continue;
      }
      if (ch_class == 0) {
        composee = cur;
        out.push_back(k);
        continue;
      }
      buffer.push_back(cur);
      last_ccc = ch_class;
      continue;
    }
    // A mark whose class is not above that of the last buffered one is blocked from the starter.
    // It is buffered, unless it is a starter itself, which ends the group.
    if (*last_ccc >= ch_class) {
      if (ch_class == 0) {
        composee = cur;
        last_ccc.reset();
        out.push_back(k);
        out.insert(out.end(), buffer.begin(), buffer.end());
        buffer.clear();
        continue;
      }
      buffer.push_back(cur);
      last_ccc = ch_class;
      continue;
    }
    // A higher class is not blocked. In a, U+0327 (class 202), U+0301 (class 230) the cedilla is
    // buffered, then the acute still merges with a, giving á, U+0327.
    if (auto r = compose_pair(k.c, cur.c)) {
      composee = Change{*r, k.change + cur.change - 1};
      continue;
    }
    buffer.push_back(cur);
    last_ccc = ch_class;
  }
  // The last group has no following starter to flush it. If no starter was ever seen, buffer is
  // empty too.
  if (composee)
    out.push_back(*composee);
  out.insert(out.end(), buffer.begin(), buffer.end());
  return out;
}

// Also true for an empty text, so the normal forms return early on one.
bool all_below(const std::u32string& text, char32_t limit) {
  for (char32_t c : text) {
    if (c >= limit)
      return false;
  }
  return true;
}

}  // namespace

void apply_nfd(NString& s) {
  // No character below U+00C0 has a canonical decomposition, so plain ASCII skips the rewrite. The
  // compatibility forms must start at U+00A0, the no-break space, which maps to a blank.
  if (all_below(s.text, 0xC0))
    return;
  transform(s, decompose(s.text, false), 0);
}

void apply_nfkd(NString& s) {
  if (all_below(s.text, 0xA0))
    return;
  transform(s, decompose(s.text, true), 0);
}

void apply_nfc(NString& s) {
  // The limit is higher than for NFD because composed letters such as é are already in NFC. Only
  // from U+0300 on can a character combine or change.
  if (all_below(s.text, 0x300))
    return;
  transform(s, recompose(decompose(s.text, false)), 0);
}

void apply_nfkc(NString& s) {
  if (all_below(s.text, 0xA0))
    return;
  transform(s, recompose(decompose(s.text, true)), 0);
}

void apply_lowercase(NString& s) {
  // One character for one keeps every span where it is; only a character
  // that lower-cases to several (U+0130) needs the full rewrite.
  std::size_t i = 0;
  for (; i < s.text.size(); ++i) {
    char32_t out[3];
    if (lowercase_char(s.text[i], out) != 1)
      break;
    s.text[i] = out[0];
  }
  if (i == s.text.size())
    return;
  // This starts again from the front, over characters the loop above has already lowered, and so
  // relies on lowering twice giving the same as once. U+0130 yields two entries, coded 0 and +1,
  // which share its span.
  std::vector<Change> dest;
  dest.reserve(s.text.size() + 4);
  for (char32_t c : s.text) {
    char32_t out[3];
    int n = lowercase_char(c, out);
    for (int k = 0; k < n; ++k)
      dest.push_back({out[k], k > 0 ? 1 : 0});
  }
  transform(s, dest, 0);
}

void apply_strip(NString& s, bool left, bool right) {
  std::size_t n = s.text.size();
  std::size_t lead = 0;
  if (left) {
    while (lead < n && is_whitespace(s.text[lead]))
      ++lead;
  }
  std::size_t trail = 0;
  if (right) {
    while (trail < n && is_whitespace(s.text[n - 1 - trail]))
      ++trail;
  }
  if (lead == 0 && trail == 0)
    return;
  // Text that is whitespace throughout is counted from both ends, so the sum can exceed n. The
  // test must come before the subtraction below, which would wrap.
  if (lead + trail >= n) {
    s.text.clear();
    s.align.clear();
    return;
  }
  s.text = s.text.substr(lead, n - lead - trail);
  s.align.erase(s.align.end() - static_cast<std::ptrdiff_t>(trail), s.align.end());
  s.align.erase(s.align.begin(), s.align.begin() + static_cast<std::ptrdiff_t>(lead));
}

void apply_replace(NString& s, std::u32string_view pattern, std::u32string_view content) {
  // An empty pattern would match everywhere without moving on, so it changes nothing.
  if (pattern.empty() || s.text.size() < pattern.size())
    return;
  std::size_t pos = s.text.find(pattern);
  if (pos == std::u32string::npos)
    return;
  // Builds fresh buffers and searches the old text, so inserted content is never matched again.
  // Matches do not overlap: "aa" is found once in "aaa".
  std::u32string text;
  std::vector<Align> align;
  text.reserve(s.text.size());
  align.reserve(s.text.size());
  std::size_t copied = 0;
  while (pos != std::u32string::npos) {
    text.append(s.text, copied, pos - copied);
    align.insert(align.end(), s.align.begin() + static_cast<std::ptrdiff_t>(copied),
                 s.align.begin() + static_cast<std::ptrdiff_t>(pos));
    // Every new character takes the span of the last replaced one.
    Align a = s.align[pos + pattern.size() - 1];
    for (char32_t c : content) {
      text.push_back(c);
      align.push_back(a);
    }
    copied = pos + pattern.size();
    pos = s.text.find(pattern, copied);
  }
  text.append(s.text, copied, std::u32string::npos);
  align.insert(align.end(), s.align.begin() + static_cast<std::ptrdiff_t>(copied), s.align.end());
  s.text = std::move(text);
  s.align = std::move(align);
}

// Each span must begin at or after the end of the one before it, or b - copied would wrap.
void apply_replace_spans(NString& s, const std::vector<std::pair<std::size_t, std::size_t>>& spans,
                         std::u32string_view content) {
  if (spans.empty())
    return;
  std::u32string text;
  std::vector<Align> align;
  std::size_t copied = 0;
  for (const auto& [b, e] : spans) {
    text.append(s.text, copied, b - copied);
    align.insert(align.end(), s.align.begin() + static_cast<std::ptrdiff_t>(copied),
                 s.align.begin() + static_cast<std::ptrdiff_t>(b));
    // The new characters take the span of the last one replaced; for an
    // empty span that of the character before it, or nothing at the start.
    const Align a = e > 0 ? s.align[e - 1] : Align{0, 0};
    for (char32_t c : content) {
      text.push_back(c);
      align.push_back(a);
    }
    copied = e;
  }
  text.append(s.text, copied, std::u32string::npos);
  align.insert(align.end(), s.align.begin() + static_cast<std::ptrdiff_t>(copied), s.align.end());
  s.text = std::move(text);
  s.align = std::move(align);
}

void apply_prepend(NString& s, std::u32string_view prefix) {
  // An empty text stays empty: there is no first character whose span the prefix could share.
  if (s.text.empty() || prefix.empty())
    return;
  Align a = s.align[0];
  s.text.insert(0, prefix);
  s.align.insert(s.align.begin(), prefix.size(), a);
}

// The spans must be in text order and cover s. For "a--b" with each dash a match, Removed gives a,
// b; Isolated a, -, -, b; Contiguous a, --, b; MergedWithPrevious a-, -, b; MergedWithNext a, -,
// -b.
void split_by_spans(const NString& s, std::vector<Span>& spans, SplitBehavior behavior,
                    std::vector<Piece>& out) {
  // Folds the delimiter spans the way the reference's NormalizedString::split
  // does; the spans marked is_match afterwards are the ones to remove.
  std::vector<Span> splits;
  splits.reserve(spans.size());
  switch (behavior) {
    case SplitBehavior::Isolated:
      for (const Span& sp : spans)
        splits.push_back({sp.begin, sp.end, false});
      break;
    case SplitBehavior::Removed:
      splits = spans;
      break;
    case SplitBehavior::Contiguous: {
      bool previous = false;
      for (const Span& sp : spans) {
        // Neighbours of the same kind join. The empty check is for the first span, which may equal
        // the initial false but has nothing to join.
        if (sp.is_match == previous && !splits.empty()) {
          splits.back().end = sp.end;
        } else {
          splits.push_back({sp.begin, sp.end, false});
        }
        previous = sp.is_match;
      }
      break;
    }
    case SplitBehavior::MergedWithPrevious: {
      bool previous = false;
      for (const Span& sp : spans) {
        // Only the first delimiter of a run joins the text before it; the next sees previous set
        // and stands alone.
        if (sp.is_match && !previous && !splits.empty()) {
          splits.back().end = sp.end;
        } else {
          splits.push_back({sp.begin, sp.end, false});
        }
        previous = sp.is_match;
      }
      break;
    }
    case SplitBehavior::MergedWithNext: {
      bool previous = false;
      // Walks backwards so that the following text is already in splits.back() when its delimiter
      // comes up. The pieces come out last to first, hence the reverse after the loop.
      for (std::size_t i = spans.size(); i-- > 0;) {
        const Span& sp = spans[i];
        if (sp.is_match && !previous && !splits.empty()) {
          splits.back().begin = sp.begin;
        } else {
          splits.push_back({sp.begin, sp.end, false});
        }
        previous = sp.is_match;
      }
      std::reverse(splits.begin(), splits.end());
      break;
    }
  }
  for (const Span& sp : splits) {
    if (sp.is_match || sp.begin >= sp.end)
      continue;
    Piece p;
    // A piece that is the whole text is copied with its orig_start as it stands, where slice would
    // take it anew from the first span.
    if (sp.begin == 0 && sp.end == s.size()) {
      p.s = s;
    } else {
      p.s = s.slice(sp.begin, sp.end);
    }
    out.push_back(std::move(p));
  }
}

}  // namespace korvelin::tokenizer::detail
