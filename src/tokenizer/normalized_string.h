#pragma once
// Building blocks of the tokenizer pipeline. Nothing here is used outside
// src/detect/tokenizer*.cpp and the tokenizer tests.
//
// The text being normalised is held as code points, each with the span of
// original code points it came from. The rules that move these spans around
// (which original character a new, merged or dropped character is charged
// to) follow the Hugging Face tokenizers library exactly, because a model
// trained with that library expects our spans and ids to be identical.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvelin::tokenizer::detail {

using json = nlohmann::json;

// ---------------------------------------------------------------- Unicode

// Rust's char::is_whitespace (the White_Space property).
bool is_whitespace(char32_t c);
// What the BERT normalizer's clean_text removes: controls, formats and
// private use, in the reference's (older) Unicode tables; unassigned code
// points stay.
bool is_other(char32_t c);
// General category P* in the reference's tables.
bool is_punctuation(char32_t c);
bool is_ascii_punctuation(char32_t c);
// What StripAccents removes (the reference counts spacing and enclosing
// marks in) and what the BERT normalizer's strip_accents removes.
bool is_mark_nonspacing(char32_t c);
bool is_bert_mark_nonspacing(char32_t c);
// Rust's char::is_numeric: Nd, Nl, No.
bool is_numeric(char32_t c);
// The regex class \w of the Rust regex crate (Unicode mode).
bool is_regex_word(char32_t c);

// Rust's char::to_lowercase: the full, context-free lower-case mapping.
// Writes up to 3 code points into out and returns how many.
int lowercase_char(char32_t c, char32_t out[3]);

std::u32string utf8_to_u32(std::string_view s);
std::string u32_to_utf8(std::u32string_view s);

// ------------------------------------------------------- normalised text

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
// Replaces the given non-overlapping spans, in order, by content.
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

// ------------------------------------------------------------ components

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

class Normalizer {
 public:
  virtual ~Normalizer() = default;
  virtual void normalize(NString& s) const = 0;
};

class PreTokenizer {
 public:
  virtual ~PreTokenizer() = default;
  // Replaces pieces that carry no tokens by their splits; empty splits are dropped.
  virtual void pre_tokenize(std::vector<Piece>& pieces) const = 0;
};

class Model {
 public:
  virtual ~Model() = default;
  virtual void tokenize(const std::u32string& text, std::vector<Token>& out) const = 0;
  virtual std::optional<std::int64_t> token_to_id(const std::u32string& token) const = 0;
  virtual std::size_t vocab_size() const = 0;
  // The text of token id as the model holds it (for offset trimming).
  virtual std::u32string_view id_to_token(std::int64_t id) const = 0;
  // Whether a token's text is the normalised text it covers (Unigram) rather
  // than its vocabulary entry (WordPiece's "##" pieces, its unknown token).
  virtual bool token_text_is_covered_text() const = 0;
};

struct EncodedToken {
  std::int64_t id;
  std::int64_t type_id;
  std::size_t start;
  std::size_t end;
  bool special;
  // Whitespace counted at both ends of the token's text (RoBERTa trimming).
  std::uint32_t lead_ws;
  std::uint32_t trail_ws;
};

class PostProcessor {
 public:
  virtual ~PostProcessor() = default;
  virtual std::vector<EncodedToken> process(std::vector<EncodedToken> tokens,
                                            bool add_special_tokens) const = 0;
};

[[noreturn]] void fail(const std::string& message);

std::unique_ptr<Normalizer> make_normalizer(const json& j);
std::unique_ptr<PreTokenizer> make_pre_tokenizer(const json& j);
std::unique_ptr<Model> make_model(const json& j);
std::unique_ptr<PostProcessor> make_post_processor(const json& j);
// Whether the post-processor looks at the text of the tokens (lead_ws/trail_ws).
bool post_processor_needs_token_text(const PostProcessor* p);

// Splits every token-less piece where is_delim holds for a character, with
// the reference's delimiter behaviours.
enum class SplitBehavior { Removed, Isolated, MergedWithPrevious, MergedWithNext, Contiguous };
SplitBehavior parse_behavior(const json& j, std::string_view component);

// Matches: (begin, end, is_match) covering the whole text.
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

std::string json_type(const json& j);

}  // namespace korvelin::tokenizer::detail
