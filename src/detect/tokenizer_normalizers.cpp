// Normalizers and pre-tokenizers, each built from its JSON object.
#include <algorithm>

#include "detect/tokenizer_internal.h"

namespace korvelin::detect::tok {

// Turns the JSON description of a tokenizer's first two stages into objects: a normalizer that
// rewrites the text in place, and a pre-tokenizer that cuts it into pieces. The two factories read
// the "type" member and hand the same object to the chosen class, whose constructor checks its own
// options, so a bad configuration ends in fail() while loading and not while text is processed.
// Sequences call the factories again for their members and may therefore nest. The pre-tokenizers
// share one path: mark delimiter spans, fold them with split_by_spans, and collect the resulting
// pieces through for_each_split.
std::string json_type(const json& j) {
  if (!j.is_object())
    fail("a tokenizer component is not a JSON object");
  auto it = j.find("type");
  if (it == j.end() || !it->is_string())
    fail("a tokenizer component has no \"type\"");
  return it->get<std::string>();
}

namespace {

// A missing key and an explicit null both give the fallback; a value of another type is refused
// rather than converted, so 0 or "false" does not pass for a boolean.
bool get_bool(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null())
    return fallback;
  if (!it->is_boolean())
    fail(std::string("\"") + key + "\" is not a boolean");
  return it->get<bool>();
}

// Has no fallback, unlike get_bool: absent, null and non-string values all fail. An empty string
// is accepted. The result is in code points, so its size() counts characters and not UTF-8 bytes.
std::u32string get_string(const json& j, const char* key, std::string_view component) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) {
    fail(std::string(component) + ": \"" + key + "\" is missing or not a string");
  }
  return utf8_to_u32(it->get<std::string>());
}

// ------------------------------------------------------------ normalizers

bool is_bert_whitespace(char32_t c) {
  return c == '\t' || c == '\n' || c == '\r' || is_whitespace(c);
}

// Tab, line feed and carriage return are exempt because the control filter runs before whitespace
// is turned into blanks. Were they dropped here, "a\tb" would become "ab" instead of "a b".
bool is_bert_control(char32_t c) {
  if (c == '\t' || c == '\n' || c == '\r')
    return false;
  return is_other(c);
}

// The CJK blocks the BERT normalizer puts blanks around.
bool is_chinese_char(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x20000 && c <= 0x2A6DF) || (c >= 0x2A700 && c <= 0x2B73F) ||
         (c >= 0x2B740 && c <= 0x2B81F) || (c >= 0x2B920 && c <= 0x2CEAF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F);
}

// Up to four steps in a fixed order, each switched by its own option: clean the text, set CJK
// characters apart, strip accents, lowercase.
class BertNormalizer final : public Normalizer {
 public:
  explicit BertNormalizer(const json& j)
      : clean_text_(get_bool(j, "clean_text", true)),
        handle_chinese_chars_(get_bool(j, "handle_chinese_chars", true)),
        lowercase_(get_bool(j, "lowercase", true)),
        // A null strip_accents follows lowercase.
        strip_accents_(get_bool(j, "strip_accents", lowercase_)) {}

  void normalize(NString& s) const override {
    if (clean_text_) {
      // Removes NUL, the replacement character U+FFFD and control characters. This has to come
      // before the loop below, which handles what the filter left.
      apply_filter(s, [](char32_t c) { return !(c == 0 || c == 0xFFFD || is_bert_control(c)); });
      // One character is overwritten by one blank, so the length stays the same and the text can
      // be edited directly instead of through transform().
      for (char32_t& c : s.text) {
        if (is_bert_whitespace(c))
          c = ' ';
      }
    }
    if (handle_chinese_chars_) {
      // Looks first, so that text without CJK characters is not rebuilt.
      bool any = std::any_of(s.text.begin(), s.text.end(), is_chinese_char);
      if (any) {
        // Holds the new text, one entry per character. A 0 marks an entry that stands in for an
        // old character, a 1 marks an added one. "a中b" gives a/0, blank/0, 中/1, blank/1, b/0:
        // three zeros for the three old characters. That balance must hold if entries are added or
        // dropped here.
        std::vector<Change> dest;
        dest.reserve(s.text.size() + 8);
        for (char32_t c : s.text) {
          if (is_chinese_char(c)) {
            // The blank before takes the character's place, so both blanks
            // and the character share its span.
            dest.push_back({' ', 0});
            dest.push_back({c, 1});
            dest.push_back({' ', 1});
          } else {
            dest.push_back({c, 0});
          }
        }
        transform(s, dest, 0);
      }
    }
    if (strip_accents_) {
      // Decomposition has to come first: it turns "é" into "e" and a combining accent, and the
      // filter can then drop the accent alone. On the composed letter the filter would find
      // nothing to remove.
      apply_nfd(s);
      apply_filter(s, [](char32_t c) { return !is_bert_mark_nonspacing(c); });
    }
    if (lowercase_)
      apply_lowercase(s);
  }

 private:
  bool clean_text_;
  bool handle_chinese_chars_;
  // Must stay declared before strip_accents_, whose initializer reads it; members are initialized
  // in the order of declaration.
  bool lowercase_;
  bool strip_accents_;
};

// Wraps a plain function as a normalizer without options. The function is a template argument, so
// each one gives a class of its own with no state to store.
template <void (*F)(NString&)>
class FnNormalizer final : public Normalizer {
 public:
  void normalize(NString& s) const override { F(s); }
};

// Does not decompose by itself: a composed "é" is no nonspacing mark and passes through. It takes
// effect on such letters when a decomposing step such as NFD runs earlier in a sequence. It also
// tests with another predicate than BertNormalizer, so the two filters are not interchangeable.
class StripAccents final : public Normalizer {
 public:
  void normalize(NString& s) const override {
    apply_filter(s, [](char32_t c) { return !is_mark_nonspacing(c); });
  }
};

// Trims both ends unless an option turns one side off.
class Strip final : public Normalizer {
 public:
  explicit Strip(const json& j)
      : left_(get_bool(j, "strip_left", true)), right_(get_bool(j, "strip_right", true)) {}
  void normalize(NString& s) const override { apply_strip(s, left_, right_); }

 private:
  bool left_;
  bool right_;
};

class Replace final : public Normalizer {
 public:
  explicit Replace(const json& j) {
    auto p = j.find("pattern");
    if (p == j.end() || !p->is_object())
      fail("Replace normalizer: \"pattern\" is missing");
    // Tested before "String" is read, so a regex pattern is reported as unsupported and not as a
    // missing string.
    if (p->contains("Regex")) {
      fail("Replace normalizer with a Regex pattern is not supported");
    }
    // The pattern sits inside the nested "pattern" object, the content directly on the component.
    pattern_ = get_string(*p, "String", "Replace normalizer");
    content_ = get_string(j, "content", "Replace normalizer");
  }
  void normalize(NString& s) const override { apply_replace(s, pattern_, content_); }

 private:
  std::u32string pattern_;
  std::u32string content_;
};

class Prepend final : public Normalizer {
 public:
  explicit Prepend(const json& j) : prepend_(get_string(j, "prepend", "Prepend normalizer")) {}
  void normalize(NString& s) const override { apply_prepend(s, prepend_); }

 private:
  std::u32string prepend_;
};

// Runs its members in the order of the JSON array, each on the text the previous one left. An
// empty array is valid and changes nothing.
class NormalizerSequence final : public Normalizer {
 public:
  explicit NormalizerSequence(const json& j) {
    auto it = j.find("normalizers");
    if (it == j.end() || !it->is_array())
      fail("Sequence normalizer: \"normalizers\" is missing");
    for (const json& n : *it) {
      auto made = make_normalizer(n);
      // Null members are dropped here, which lets normalize() call each part without a check.
      if (made)
        parts_.push_back(std::move(made));
    }
  }
  void normalize(NString& s) const override {
    for (const auto& n : parts_)
      n->normalize(s);
  }

 private:
  std::vector<std::unique_ptr<Normalizer>> parts_;
};

}  // namespace

// A JSON null means "no normalizer" and gives a null pointer, which callers have to test for. Type
// names are compared exactly, including case, and an unknown one fails instead of being skipped.
std::unique_ptr<Normalizer> make_normalizer(const json& j) {
  if (j.is_null())
    return nullptr;
  const std::string type = json_type(j);
  if (type == "BertNormalizer")
    return std::make_unique<BertNormalizer>(j);
  if (type == "NFC")
    return std::make_unique<FnNormalizer<apply_nfc>>();
  if (type == "NFD")
    return std::make_unique<FnNormalizer<apply_nfd>>();
  if (type == "NFKC")
    return std::make_unique<FnNormalizer<apply_nfkc>>();
  if (type == "NFKD")
    return std::make_unique<FnNormalizer<apply_nfkd>>();
  if (type == "Lowercase")
    return std::make_unique<FnNormalizer<apply_lowercase>>();
  if (type == "StripAccents")
    return std::make_unique<StripAccents>();
  if (type == "Strip")
    return std::make_unique<Strip>(j);
  if (type == "Replace")
    return std::make_unique<Replace>(j);
  if (type == "Prepend")
    return std::make_unique<Prepend>(j);
  if (type == "Sequence")
    return std::make_unique<NormalizerSequence>(j);
  fail("unsupported normalizer \"" + type + "\"");
}

// --------------------------------------------------------- pre-tokenizers

SplitBehavior parse_behavior(const json& j, std::string_view component) {
  // Missing and null both mean Isolated; a present value must be a string that equals one of the
  // five names exactly.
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

// `spans` must be in text order and cover the text without gaps, since what no span covers is in
// no piece. The pieces are appended to `out`, which is not cleared, so callers can collect the
// output of several calls.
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
    // The one behavior that keeps the is_match flags; the others write false, so their delimiters
    // survive the loop at the end.
    case SplitBehavior::Removed:
      splits = spans;
      break;
    case SplitBehavior::Contiguous: {
      // Joins neighbours of the same kind: "a", "1", "2", "b" with the digits as matches gives
      // "a", "12", "b". `previous` starts as false, so a first span that is no match compares
      // equal to it; the empty() test keeps that case from touching back() of an empty vector.
      bool previous = false;
      for (const Span& sp : spans) {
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
      // A delimiter joins the piece before it, but just the first of a row does: "a", "-", "-",
      // "b" gives "a-", "-", "b". A delimiter at the very start has nothing to join and stands
      // alone.
      bool previous = false;
      for (const Span& sp : spans) {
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
      // Walks from the right, so back() is the piece that follows in the text and is extended by
      // moving its begin. "▁", "a", "▁", "b" yields "▁b", then "▁a", and the reversal below
      // restores text order. Of two delimiters in a row, the one nearer the next piece joins it
      // and the other stands alone.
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
    // Empty spans are skipped as well, so no empty piece is produced here.
    if (sp.is_match || sp.begin >= sp.end)
      continue;
    Piece p;
    // When one span covers the whole text, it is taken over as it is and no slice is cut.
    if (sp.begin == 0 && sp.end == s.size()) {
      p.s = s;
    } else {
      p.s = s.slice(sp.begin, sp.end);
    }
    out.push_back(std::move(p));
  }
}

namespace {

// Applies split_one to every piece without tokens.
template <class F>
void for_each_split(std::vector<Piece>& pieces, F split_one) {
  // Collected in a new vector because one piece may turn into none or several. Pieces that already
  // have tokens move across in their place, which keeps the text order.
  std::vector<Piece> out;
  out.reserve(pieces.size() * 2);
  for (Piece& p : pieces) {
    if (p.has_tokens) {
      out.push_back(std::move(p));
      continue;
    }
    // split_one gets the text by mutable reference and may change it or move it away, since the
    // old vector is replaced afterwards.
    split_one(p.s, out);
  }
  pieces = std::move(out);
}

// "Hi, you" is first cut into "Hi," and "you", then into "Hi", "," and "you".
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
      for (Piece& w : words) {
        // The first split has finished with the span buffer by now, so it is filled again for each
        // word.
        char_spans(
            w.s.text, [](char32_t c) { return is_ascii_punctuation(c) || is_punctuation(c); },
            spans);
        split_by_spans(w.s, spans, SplitBehavior::Isolated, out);
      }
    });
  }
};

// Cuts at whitespace and nowhere else, so punctuation stays with its word: "Hi, you" gives "Hi,"
// and "you".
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
  void pre_tokenize(std::vector<Piece>& pieces) const override {
    std::vector<Span> spans;
    for_each_split(pieces, [&](NString& s, std::vector<Piece>& out) {
      spans.clear();
      const std::u32string& t = s.text;
      std::size_t i = 0;
      std::size_t last = 0;
      while (i < t.size()) {
        // 1 is a word character, 0 a blank, 2 anything else. The word test comes first and wins if
        // a character satisfies both.
        int cls = is_regex_word(t[i]) ? 1 : (is_whitespace(t[i]) ? 0 : 2);
        if (cls == 0) {
          ++i;
          continue;
        }
        // Extends the run while the class stays the same. "a+b c" gives the runs "a", "+", "b" and
        // "c", with the blank between the last two marked for removal.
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
        spans.push_back({i, j, false});
        last = j;
        i = j;
      }
      // Marks trailing blanks, so that the spans cover the text to its end as split_by_spans
      // expects.
      if (last < t.size())
        spans.push_back({last, t.size(), true});
      split_by_spans(s, spans, SplitBehavior::Removed, out);
    });
  }
};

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
      // Contiguous folds neighbouring digit spans into one piece, while Isolated leaves each span
      // a piece of its own.
      split_by_spans(s, spans, individual_ ? SplitBehavior::Isolated : SplitBehavior::Contiguous,
                     out);
    });
  }

 private:
  bool individual_;
};

// Replaces blanks with a visible marker, puts one in front where the scheme asks for it, and cuts
// so that each marker begins the piece after it: "a b" with "▁" becomes "▁a▁b" and then "▁a",
// "▁b".
class Metaspace final : public PreTokenizer {
 public:
  enum class Scheme { Always, First, Never };

  explicit Metaspace(const json& j) {
    std::u32string r = get_string(j, "replacement", "Metaspace pre-tokenizer");
    // Counted in code points. pre_tokenize() reads replacement_[0] and compares single characters
    // with it, so exactly one must be there.
    if (r.size() != 1)
      fail("Metaspace pre-tokenizer: \"replacement\" is not one character");
    replacement_ = r;
    // A string here takes precedence. Without one, add_prefix_space decides between Always and
    // Never, and First cannot be reached that way.
    auto scheme = j.find("prepend_scheme");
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
      for (char32_t& c : s.text) {
        if (c == ' ')
          c = rep;
      }
      // Computed after the replacement above, so a leading blank already counts as the marker: "
      // a" becomes "▁a" and not "▁▁a".
      bool starts = !s.text.empty() && s.text[0] == rep;
      if (scheme_ == Scheme::Always && !starts)
        apply_prepend(s, replacement_);
      // First adds the marker just to a piece whose orig_start is 0; pieces cut from later in the
      // input keep their text.
      if (scheme_ == Scheme::First && !starts && s.orig_start == 0) {
        apply_prepend(s, replacement_);
      }
      // Without splitting, the text is moved out whole. The return leaves the lambda alone, and
      // the next piece follows.
      if (!split_) {
        if (!s.empty())
          out.push_back(Piece{std::move(s), false, {}, false});
        return;
      }
      char_spans(
          s.text, [rep](char32_t c) { return c == rep; }, spans);
      split_by_spans(s, spans, SplitBehavior::MergedWithNext, out);
    });
  }

 private:
  std::u32string replacement_;
  Scheme scheme_ = Scheme::Always;
  bool split_ = true;
};

// Each part receives the pieces the previous one produced, so the array order affects the result.
class PreTokenizerSequence final : public PreTokenizer {
 public:
  explicit PreTokenizerSequence(const json& j) {
    auto it = j.find("pretokenizers");
    if (it == j.end() || !it->is_array()) {
      fail("Sequence pre-tokenizer: \"pretokenizers\" is missing");
    }
    for (const json& p : *it) {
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

// Follows the same contract as make_normalizer: null JSON gives a null pointer, an unknown type
// fails.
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

}  // namespace korvelin::detect::tok
