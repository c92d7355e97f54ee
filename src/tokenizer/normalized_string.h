#pragma once
// The text being normalised and cut, as the reference library's
// NormalizedString and pre-tokenized string hold it. Nothing here is used
// outside src/tokenizer and its tests.
//
// The text is held as code points, each with the span of original code
// points it came from. The rules that move these spans around (which
// original character a new, merged or dropped character is charged to)
// follow the Hugging Face tokenizers library exactly, because a model
// trained with that library expects our spans and ids to be identical.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvelin::tokenizer::detail {

struct Align {
  std::uint32_t start;
  std::uint32_t end;
};

// One character of a rewritten text with its change code: 0 replaces the
// next old character, +1 is inserted, -n replaces the next old character and
// drops the n that follow it.
struct Change {
  char32_t c;
  int change;
};

struct NString {
  std::u32string text;
  std::vector<Align> align;  // one per character of text, original code points
  // Start of this piece in the original text (the reference's
  // "original_shift"); Metaspace's "first" scheme looks at it.
  std::uint32_t orig_start = 0;

  static NString from_original(std::u32string_view original);
  bool empty() const { return text.empty(); }
  std::size_t size() const { return text.size(); }
  NString slice(std::size_t begin, std::size_t end) const;
};

void transform_range(NString& s, std::size_t begin, std::size_t end,
                     const std::vector<Change>& dest, std::size_t initial_offset);
void transform(NString& s, const std::vector<Change>& dest, std::size_t initial_offset);

void apply_nfd(NString& s);
void apply_nfkd(NString& s);
void apply_nfc(NString& s);
void apply_nfkc(NString& s);
void apply_lowercase(NString& s);
// Keeps the characters for which keep(c) holds.
template <class Keep>
void apply_filter(NString& s, Keep keep);
void apply_strip(NString& s, bool left, bool right);
void apply_replace(NString& s, std::u32string_view pattern, std::u32string_view content);
// Replaces the given non-overlapping spans (empty ones too: content is
// inserted there), in order, by content.
void apply_replace_spans(NString& s, const std::vector<std::pair<std::size_t, std::size_t>>& spans,
                         std::u32string_view content);
void apply_prepend(NString& s, std::u32string_view prefix);

template <class Keep>
void apply_filter(NString& s, Keep keep) {
  // Same bookkeeping as the reference: a dropped run is charged to the kept
  // character before it; a dropped run at the start is the initial offset.
  bool all_kept = true;
  for (char32_t c : s.text) {
    if (!keep(c)) {
      all_kept = false;
      break;
    }
  }
  if (all_kept)
    return;
  std::vector<Change> rev;
  rev.reserve(s.text.size());
  int removed = 0;
  for (std::size_t i = s.text.size(); i-- > 0;) {
    char32_t c = s.text[i];
    if (keep(c)) {
      rev.push_back({c, -removed});
      removed = 0;
    } else {
      ++removed;
    }
  }
  std::vector<Change> dest(rev.rbegin(), rev.rend());
  transform(s, dest, static_cast<std::size_t>(removed));
}

// --------------------------------------------------------------- pieces

struct Token {
  std::int64_t id;
  std::uint32_t start;  // positions in the piece's normalised text
  std::uint32_t end;
};

struct Piece {
  NString s;
  bool has_tokens = false;
  std::vector<Token> tokens;
  bool added = false;  // cut out as an added token
};

// ------------------------------------------------------------- splitting

// How a split treats its delimiters, as the reference names the behaviours.
enum class SplitBehavior { Removed, Isolated, MergedWithPrevious, MergedWithNext, Contiguous };

// Delimiter matches and the text between them: (begin, end, is_match),
// covering the whole text.
struct Span {
  std::size_t begin;
  std::size_t end;
  bool is_match;
};
// Appends the splits of s (empty ones dropped) to out.
void split_by_spans(const NString& s, std::vector<Span>& spans, SplitBehavior behavior,
                    std::vector<Piece>& out);
// Spans for a per-character predicate: every matching character is one match.
template <class Pred>
void char_spans(const std::u32string& text, Pred pred, std::vector<Span>& spans) {
  spans.clear();
  std::size_t last = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (pred(text[i])) {
      if (last < i)
        spans.push_back({last, i, false});
      spans.push_back({i, i + 1, true});
      last = i + 1;
    }
  }
  if (last < text.size())
    spans.push_back({last, text.size(), false});
}

}  // namespace korvelin::tokenizer::detail
