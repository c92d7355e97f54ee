// Normalizers and pre-tokenizers, each built from its JSON object.
#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>

#include "tokenizer/normalized_string.h"

namespace korvelin::tokenizer::detail {

std::string json_type(const json& j) {
  if (!j.is_object())
    fail("a tokenizer component is not a JSON object");
  auto it = j.find("type");
  if (it == j.end() || !it->is_string())
    fail("a tokenizer component has no \"type\"");
  return it->get<std::string>();
}

namespace {

bool get_bool(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null())
    return fallback;
  if (!it->is_boolean())
    fail(std::string("\"") + key + "\" is not a boolean");
  return it->get<bool>();
}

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
      apply_filter(s, [](char32_t c) { return !(c == 0 || c == 0xFFFD || is_bert_control(c)); });
      for (char32_t& c : s.text) {
        if (is_bert_whitespace(c))
          c = ' ';
      }
    }
    if (handle_chinese_chars_) {
      bool any = std::any_of(s.text.begin(), s.text.end(), is_chinese_char);
      if (any) {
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
      apply_nfd(s);
      apply_filter(s, [](char32_t c) { return !is_bert_mark_nonspacing(c); });
    }
    if (lowercase_)
      apply_lowercase(s);
  }

 private:
  bool clean_text_;
  bool handle_chinese_chars_;
  bool lowercase_;
  bool strip_accents_;
};

template <void (*F)(NString&)>
class FnNormalizer final : public Normalizer {
 public:
  void normalize(NString& s) const override { F(s); }
};

class StripAccents final : public Normalizer {
 public:
  void normalize(NString& s) const override {
    apply_filter(s, [](char32_t c) { return !is_mark_nonspacing(c); });
  }
};

class Strip final : public Normalizer {
 public:
  explicit Strip(const json& j)
      : left_(get_bool(j, "strip_left", true)), right_(get_bool(j, "strip_right", true)) {}
  void normalize(NString& s) const override { apply_strip(s, left_, right_); }

 private:
  bool left_;
  bool right_;
};

// A compiled regular expression over code points (PCRE2, 32-bit units).
class Regex {
 public:
  explicit Regex(const std::u32string& pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                          PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
    if (code_ == nullptr) {
      PCRE2_UCHAR buffer[256];
      pcre2_get_error_message(error, buffer, 256);
      std::u32string message;
      for (const PCRE2_UCHAR* c = buffer; *c != 0; ++c)
        message.push_back(static_cast<char32_t>(*c));
      fail("Replace normalizer: bad Regex pattern: " + u32_to_utf8(message));
    }
  }
  ~Regex() { pcre2_code_free(code_); }
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // Non-empty, non-overlapping matches from left to right.
  std::vector<std::pair<std::size_t, std::size_t>> find_all(const std::u32string& text) const {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    // Match data per call, so that encode() may run on several threads.
    std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> data(
        pcre2_match_data_create_from_pattern(code_, nullptr), pcre2_match_data_free);
    std::size_t start = 0;
    while (start <= text.size()) {
      int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0,
                           data.get(), nullptr);
      if (rc < 0)
        break;
      PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
      if (ov[1] == ov[0]) {
        start = ov[1] + 1;
        continue;
      }
      out.emplace_back(ov[0], ov[1]);
      start = ov[1];
    }
    return out;
  }

 private:
  pcre2_code* code_ = nullptr;
};

class Replace final : public Normalizer {
 public:
  explicit Replace(const json& j) {
    auto p = j.find("pattern");
    if (p == j.end() || !p->is_object())
      fail("Replace normalizer: \"pattern\" is missing");
    content_ = get_string(j, "content", "Replace normalizer");
    if (p->contains("Regex")) {
      regex_ = std::make_unique<Regex>(get_string(*p, "Regex", "Replace normalizer"));
      return;
    }
    pattern_ = get_string(*p, "String", "Replace normalizer");
  }
  void normalize(NString& s) const override {
    if (!regex_) {
      apply_replace(s, pattern_, content_);
      return;
    }
    apply_replace_spans(s, regex_->find_all(s.text), content_);
  }

 private:
  std::u32string pattern_;
  std::unique_ptr<Regex> regex_;
  std::u32string content_;
};

// SentencePiece's precompiled character map: a double-array trie over UTF-8
// bytes whose values index replacement strings.
class Precompiled final : public Normalizer {
 public:
  explicit Precompiled(const json& j) {
    auto it = j.find("precompiled_charsmap");
    if (it == j.end() || !it->is_string()) {
      fail("Precompiled normalizer: \"precompiled_charsmap\" is missing");
    }
    const std::string blob = base64(it->get<std::string>());
    if (blob.size() < 4)
      fail("Precompiled normalizer: the character map is too short");
    std::uint32_t trie_size = 0;
    for (int i = 3; i >= 0; --i) {
      trie_size = (trie_size << 8) | static_cast<unsigned char>(blob[static_cast<std::size_t>(i)]);
    }
    if (trie_size % 4 != 0 || 4 + static_cast<std::size_t>(trie_size) > blob.size()) {
      fail("Precompiled normalizer: cannot parse the character map");
    }
    units_.resize(trie_size / 4);
    for (std::size_t k = 0; k < units_.size(); ++k) {
      std::uint32_t u = 0;
      for (int i = 3; i >= 0; --i) {
        u = (u << 8) | static_cast<unsigned char>(blob[4 + 4 * k + static_cast<std::size_t>(i)]);
      }
      units_[k] = u;
    }
    normalized_ = blob.substr(4 + trie_size);
    utf8_to_u32(normalized_);  // must be valid UTF-8, as in the reference
    if (units_.empty())
      fail("Precompiled normalizer: the character map has no trie");
  }

  void normalize(NString& s) const override {
    if (s.text.empty())
      return;
    std::vector<Change> dest;
    dest.reserve(s.text.size() + 8);
    bool modified = false;
    std::string bytes;
    std::u32string replacement;
    for_each_grapheme(s.text, [&](std::size_t b, std::size_t e) {
      std::u32string_view grapheme(s.text.data() + b, e - b);
      bytes = u32_to_utf8(grapheme);
      if (bytes.size() < 6 && lookup(bytes, replacement)) {
        modified = true;
        replace(dest, grapheme.size(), replacement);
        return;
      }
      for (char32_t c : grapheme) {
        bytes = u32_to_utf8(std::u32string_view(&c, 1));
        if (lookup(bytes, replacement)) {
          modified = true;
          replace(dest, 1, replacement);
        } else {
          dest.push_back({c, 0});
        }
      }
    });
    if (modified)
      transform(s, dest, 0);
  }

 private:
  static std::string base64(const std::string& in) {
    auto value = [](char c) -> int {
      if (c >= 'A' && c <= 'Z')
        return c - 'A';
      if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
      if (c >= '0' && c <= '9')
        return c - '0' + 52;
      if (c == '+')
        return 62;
      if (c == '/')
        return 63;
      return -1;
    };
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
      if (c == '=')
        break;
      int v = value(c);
      if (v < 0)
        fail("Precompiled normalizer: the character map is not base64");
      acc = (acc << 6) | static_cast<std::uint32_t>(v);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out.push_back(static_cast<char>((acc >> bits) & 0xFF));
      }
    }
    return out;
  }

  // The first (shortest) prefix of bytes found in the trie, as the reference
  // takes it.
  bool lookup(const std::string& key, std::u32string& out) const {
    auto unit = [&](std::size_t pos, std::uint32_t& u) {
      if (pos >= units_.size())
        return false;
      u = units_[pos];
      return true;
    };
    auto offset = [](std::uint32_t u) -> std::size_t {
      return static_cast<std::size_t>(u >> 10) << ((u & (1u << 9)) >> 6);
    };
    std::uint32_t u = 0;
    std::size_t pos = 0;
    if (!unit(pos, u))
      return false;
    pos ^= offset(u);
    for (unsigned char c : key) {
      if (c == 0)
        break;
      pos ^= c;
      if (!unit(pos, u))
        return false;
      if ((u & ((1u << 31) | 0xFFu)) != c)
        return false;
      pos ^= offset(u);
      if ((u >> 8) & 1u) {
        std::uint32_t leaf = 0;
        if (!unit(pos, leaf))
          return false;
        std::size_t index = leaf & ((1u << 31) - 1);
        if (index > normalized_.size())
          return false;
        std::size_t end = normalized_.find('\0', index);
        if (end == std::string::npos)
          end = normalized_.size();
        out = utf8_to_u32(std::string_view(normalized_).substr(index, end - index));
        return true;
      }
    }
    return false;
  }

  // The reference's bookkeeping: new characters replace one for one, a longer
  // replacement marks its last characters inserted, a shorter one charges the
  // removal to the last character written so far.
  static void replace(std::vector<Change>& dest, std::size_t old_count,
                      const std::u32string& repl) {
    for (char32_t c : repl)
      dest.push_back({c, 0});
    const auto diff = static_cast<long>(repl.size()) - static_cast<long>(old_count);
    if (diff > 0) {
      for (long k = 0; k < diff && k < static_cast<long>(dest.size()); ++k) {
        dest[dest.size() - 1 - static_cast<std::size_t>(k)].change = 1;
      }
    } else if (diff < 0 && !dest.empty()) {
      dest.back().change += static_cast<int>(diff);
    }
  }

  template <class F>
  static void for_each_grapheme(const std::u32string& text, F f) {
    icu::UnicodeString u;
    for (char32_t c : text)
      u.append(static_cast<UChar32>(c));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
      fail("ICU grapheme data is unavailable");
    it->setText(u);
    std::size_t cp_begin = 0;
    std::int32_t unit_begin = it->first();
    for (std::int32_t unit_end = it->next(); unit_end != icu::BreakIterator::DONE;
         unit_end = it->next()) {
      std::size_t cp_end =
          cp_begin + static_cast<std::size_t>(u.countChar32(unit_begin, unit_end - unit_begin));
      f(cp_begin, cp_end);
      cp_begin = cp_end;
      unit_begin = unit_end;
    }
  }

  std::vector<std::uint32_t> units_;
  std::string normalized_;
};

class Prepend final : public Normalizer {
 public:
  explicit Prepend(const json& j) : prepend_(get_string(j, "prepend", "Prepend normalizer")) {}
  void normalize(NString& s) const override { apply_prepend(s, prepend_); }

 private:
  std::u32string prepend_;
};

class NormalizerSequence final : public Normalizer {
 public:
  explicit NormalizerSequence(const json& j) {
    auto it = j.find("normalizers");
    if (it == j.end() || !it->is_array())
      fail("Sequence normalizer: \"normalizers\" is missing");
    for (const json& n : *it) {
      auto made = make_normalizer(n);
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
  if (type == "Precompiled")
    return std::make_unique<Precompiled>(j);
  if (type == "Prepend")
    return std::make_unique<Prepend>(j);
  if (type == "Sequence")
    return std::make_unique<NormalizerSequence>(j);
  fail("unsupported normalizer \"" + type + "\"");
}

// --------------------------------------------------------- pre-tokenizers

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
  std::vector<Piece> out;
  out.reserve(pieces.size() * 2);
  for (Piece& p : pieces) {
    if (p.has_tokens) {
      out.push_back(std::move(p));
      continue;
    }
    split_one(p.s, out);
  }
  pieces = std::move(out);
}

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
        char_spans(
            w.s.text, [](char32_t c) { return is_ascii_punctuation(c) || is_punctuation(c); },
            spans);
        split_by_spans(w.s, spans, SplitBehavior::Isolated, out);
      }
    });
  }
};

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
        spans.push_back({i, j, false});
        last = j;
        i = j;
      }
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
      split_by_spans(s, spans, individual_ ? SplitBehavior::Isolated : SplitBehavior::Contiguous,
                     out);
    });
  }

 private:
  bool individual_;
};

class Metaspace final : public PreTokenizer {
 public:
  enum class Scheme { Always, First, Never };

  explicit Metaspace(const json& j) {
    std::u32string r = get_string(j, "replacement", "Metaspace pre-tokenizer");
    if (r.size() != 1)
      fail("Metaspace pre-tokenizer: \"replacement\" is not one character");
    replacement_ = r;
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
      bool starts = !s.text.empty() && s.text[0] == rep;
      if (scheme_ == Scheme::Always && !starts)
        apply_prepend(s, replacement_);
      if (scheme_ == Scheme::First && !starts && s.orig_start == 0) {
        apply_prepend(s, replacement_);
      }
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
