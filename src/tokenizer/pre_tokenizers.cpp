// Pre-tokenizers, each built from its JSON object.
#include "tokenizer/pre_tokenizers.h"

#include <string>
#include <utility>

#include "tokenizer/char_classes.h"

namespace korvelin::tokenizer::detail {

namespace {

// A missing or null "behavior" means Isolated; a value of another type or an unknown name fails
// while the definition loads. The names are compared exactly, so "removed" is rejected.
SplitBehavior parse_behavior(const json& j, std::string_view component) {
  auto it = j.find("behavior");
  if (it == j.end() || it->is_null())
    return SplitBehavior::Isolated;
  if (!it->is_string())
    fail(std::string(component) + ": \"behavior\" is not a string");
  const std::string b = it->get<std::string>();
  if (b == "Removed")
    return SplitBehavior::Removed;
  if (b == "Isolated")
    return SplitBehavior::Isolated;
  if (b == "MergedWithPrevious")
    return SplitBehavior::MergedWithPrevious;
  if (b == "MergedWithNext")
    return SplitBehavior::MergedWithNext;
  if (b == "Contiguous")
    return SplitBehavior::Contiguous;
  fail(std::string(component) + ": unknown behavior \"" + b + "\"");
}

// Applies split_one to every piece without tokens.
template <class F>
void for_each_split(std::vector<Piece>& pieces, F split_one) {
  // Splits go to a new vector because one piece can turn into several or into none. Pieces that
  // already have tokens are moved across between them, so the pieces keep the order of the text.
  std::vector<Piece> out;
  out.reserve(pieces.size() * 2);
  for (Piece& p : pieces) {
    if (p.has_tokens) {
      out.push_back(std::move(p));
      continue;
    }
    // split_one gets the string by reference and may change it or move it away: the old vector is
    // replaced as soon as the loop ends.
    split_one(p.s, out);
  }
  pieces = std::move(out);
}

// Splits twice: once at whitespace, which is dropped, then at punctuation inside each word, which
// is kept as pieces of its own. "hi, you" gives "hi", "," and "you".
class BertPreTokenizer final : public PreTokenizer {
 public:
  void pre_tokenize(std::vector<Piece>& pieces) const override {
    std::vector<Span> spans;
    for_each_split(pieces, [&](NString& s, std::vector<Piece>& out) {
      // Whitespace removed, then punctuation isolated, done in one pass over
      // each word: the two splits of the reference compose this way.
      std::vector<Piece> words;
      char_spans(s.text, is_whitespace, spans);
      split_by_spans(s, spans, SplitBehavior::Removed, words);
      // The second set of spans has to be computed from w.s.text, since spans are positions in the
      // string that is being split. The whitespace spans are used up by now, so the same buffer
      // can be filled again.
      for (Piece& w : words) {
        char_spans(
            w.s.text, [](char32_t c) { return is_ascii_punctuation(c) || is_punctuation(c); },
            spans);
        split_by_spans(w.s, spans, SplitBehavior::Isolated, out);
      }
    });
  }
};

// Splits at whitespace alone, so punctuation stays attached to its word: "hi, you" gives "hi," and
// "you".
class WhitespaceSplit final : public PreTokenizer {
 public:
  void pre_tokenize(std::vector<Piece>& pieces) const override {
    std::vector<Span> spans;
    for_each_split(pieces, [&](NString& s, std::vector<Piece>& out) {
      char_spans(s.text, is_whitespace, spans);
      split_by_spans(s, spans, SplitBehavior::Removed, out);
    });
  }
};

// \w+|[^\w\s]+ : runs of word characters and runs of other non-blank ones.
class Whitespace final : public PreTokenizer {
 public:
  // Builds the spans by hand so that they cover the whole text: a run that matched is marked
  // false, a gap between runs true, and Removed then drops the gaps. "ab, c" gives {0,2,false},
  // {2,3,false}, {3,4,true}, {4,5,false}, hence "ab", "," and "c".
  void pre_tokenize(std::vector<Piece>& pieces) const override {
    std::vector<Span> spans;
    for_each_split(pieces, [&](NString& s, std::vector<Piece>& out) {
      // This lambda appends to the buffer itself, so spans left from the piece before must go
      // first; their positions would belong to another text.
      spans.clear();
      const std::u32string& t = s.text;
      std::size_t i = 0;
      std::size_t last = 0;
      while (i < t.size()) {
        // Class 1 is a word character, 0 whitespace, 2 anything else. The word test comes first
        // and wins if both predicates accept a character. The same expression classifies t[j]
        // below, and the two must stay alike or runs would end in the wrong place.
        int cls = is_regex_word(t[i]) ? 1 : (is_whitespace(t[i]) ? 0 : 2);
        if (cls == 0) {
          ++i;
          continue;
        }
        std::size_t j = i + 1;
        while (j < t.size()) {
          int c2 = is_regex_word(t[j]) ? 1 : (is_whitespace(t[j]) ? 0 : 2);
          if (c2 != cls)
            break;
          ++j;
        }
        // Inverted pattern: the gaps are the delimiters to remove.
        if (last < i)
          spans.push_back({last, i, true});
        // The next span starts where this one ends, either with a gap from last or with a run, so
        // spans neither overlap nor leave characters out.
        spans.push_back({i, j, false});
        last = j;
        i = j;
      }
      // Whitespace at the end has no run after it to record the gap. A text of nothing but
      // whitespace gets its only span here, {0, size, true}, and leaves no piece.
      if (last < t.size())
        spans.push_back({last, t.size(), true});
      split_by_spans(s, spans, SplitBehavior::Removed, out);
    });
  }
};

// Splits at punctuation with the behavior read from the definition. ASCII punctuation is tested
// separately, so both predicates have to stay together here and in BertPreTokenizer.
class Punctuation final : public PreTokenizer {
 public:
  explicit Punctuation(const json& j) : behavior_(parse_behavior(j, "Punctuation")) {}
  void pre_tokenize(std::vector<Piece>& pieces) const override {
    std::vector<Span> spans;
    for_each_split(pieces, [&](NString& s, std::vector<Piece>& out) {
      char_spans(
          s.text, [](char32_t c) { return is_ascii_punctuation(c) || is_punctuation(c); }, spans);
      split_by_spans(s, spans, behavior_, out);
    });
  }

 private:
  SplitBehavior behavior_;
};

class Digits final : public PreTokenizer {
 public:
  explicit Digits(const json& j) : individual_(get_bool(j, "individual_digits", false)) {}
  void pre_tokenize(std::vector<Piece>& pieces) const override {
    std::vector<Span> spans;
    for_each_split(pieces, [&](NString& s, std::vector<Piece>& out) {
      char_spans(s.text, is_numeric, spans);
      // Contiguous keeps neighbouring digits together, Isolated cuts out each one: "a123" gives
      // "a" and "123", or "a", "1", "2" and "3" with individual_digits set.
      split_by_spans(s, spans, individual_ ? SplitBehavior::Isolated : SplitBehavior::Contiguous,
                     out);
    });
  }

 private:
  bool individual_;
};

// Makes spaces visible as a replacement character, puts that character in front of the text where
// the scheme asks for it, and then cuts before each occurrence.
class Metaspace final : public PreTokenizer {
 public:
  enum class Scheme { Always, First, Never };

  explicit Metaspace(const json& j) {
    std::u32string r = get_string(j, "replacement", "Metaspace pre-tokenizer");
    // Counted in code points, not bytes. pre_tokenize reads replacement_[0] without a check and
    // depends on this one.
    if (r.size() != 1)
      fail("Metaspace pre-tokenizer: \"replacement\" is not one character");
    replacement_ = r;
    auto scheme = j.find("prepend_scheme");
    // A prepend_scheme string takes precedence over add_prefix_space. If it is missing or not a
    // string, the older boolean decides, and that can select Always or Never but not First.
    if (scheme != j.end() && scheme->is_string()) {
      const std::string v = scheme->get<std::string>();
      if (v == "always") {
        scheme_ = Scheme::Always;
      } else if (v == "first") {
        scheme_ = Scheme::First;
      } else if (v == "never") {
        scheme_ = Scheme::Never;
      } else {
        fail("Metaspace pre-tokenizer: unknown prepend_scheme \"" + v + "\"");
      }
    } else {
      scheme_ = get_bool(j, "add_prefix_space", true) ? Scheme::Always : Scheme::Never;
    }
    split_ = get_bool(j, "split", true);
  }

  void pre_tokenize(std::vector<Piece>& pieces) const override {
    std::vector<Span> spans;
    const char32_t rep = replacement_[0];
    for_each_split(pieces, [&](NString& s, std::vector<Piece>& out) {
      // Only the plain space is replaced, one character for one, so the length of the text stays
      // the same. Tabs and line breaks are left as they are.
      for (char32_t& c : s.text) {
        if (c == ' ')
          c = rep;
      }
      // Tested after the replacement, so a text that began with a space counts as already
      // prefixed: with "_" as the replacement, " a" becomes "_a" and not "__a".
      bool starts = !s.text.empty() && s.text[0] == rep;
      if (scheme_ == Scheme::Always && !starts)
        apply_prepend(s, replacement_);
      // First prefixes only a piece whose orig_start is 0; pieces from further on in the text stay
      // without the prefix.
      if (scheme_ == Scheme::First && !starts && s.orig_start == 0) {
        apply_prepend(s, replacement_);
      }
      if (!split_) {
        // No call to split_by_spans on this path, so the empty piece has to be dropped here to
        // keep the promise of the interface.
        if (!s.empty())
          out.push_back(Piece{std::move(s), false, {}, false});
        return;
      }
      char_spans(
          s.text, [rep](char32_t c) { return c == rep; }, spans);
      // The replacement character stays at the head of the piece that follows it: "_a_b" gives
      // "_a" and "_b".
      split_by_spans(s, spans, SplitBehavior::MergedWithNext, out);
    });
  }

 private:
  std::u32string replacement_;
  Scheme scheme_ = Scheme::Always;
  bool split_ = true;
};

// Runs its parts in the order of the file, each on the pieces the one before it left, so
// reordering the parts can change the result.
class PreTokenizerSequence final : public PreTokenizer {
 public:
  explicit PreTokenizerSequence(const json& j) {
    auto it = j.find("pretokenizers");
    if (it == j.end() || !it->is_array()) {
      fail("Sequence pre-tokenizer: \"pretokenizers\" is missing");
    }
    for (const json& p : *it) {
      // Goes back through the factory, so a sequence may contain another one. A null element
      // yields no part and is skipped; an unsupported one fails the whole sequence.
      auto made = make_pre_tokenizer(p);
      if (made)
        parts_.push_back(std::move(made));
    }
  }
  void pre_tokenize(std::vector<Piece>& pieces) const override {
    for (const auto& p : parts_)
      p->pre_tokenize(pieces);
  }

 private:
  std::vector<std::unique_ptr<PreTokenizer>> parts_;
};

}  // namespace

// Type names are matched exactly. Components with settings get the JSON object and check it in
// their constructors, so a bad setting shows up at load time and not during encoding.
std::unique_ptr<PreTokenizer> make_pre_tokenizer(const json& j) {
  if (j.is_null())
    return nullptr;
  const std::string type = json_type(j);
  if (type == "BertPreTokenizer")
    return std::make_unique<BertPreTokenizer>();
  if (type == "Whitespace")
    return std::make_unique<Whitespace>();
  if (type == "WhitespaceSplit")
    return std::make_unique<WhitespaceSplit>();
  if (type == "Punctuation")
    return std::make_unique<Punctuation>(j);
  if (type == "Digits")
    return std::make_unique<Digits>(j);
  if (type == "Metaspace")
    return std::make_unique<Metaspace>(j);
  if (type == "Sequence")
    return std::make_unique<PreTokenizerSequence>(j);
  fail("unsupported pre-tokenizer \"" + type + "\"");
}

}  // namespace korvelin::tokenizer::detail
