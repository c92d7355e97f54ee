// Normalizers, each built from its JSON object.
#include "tokenizer/normalizers.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "text/regex.h"
#include "text/utf8.h"
#include "tokenizer/char_classes.h"

namespace korvelin::tokenizer::detail {

namespace {

// Tab, line feed and carriage return are control characters by category but count as blanks here.
// is_bert_control leaves them out to match, so cleaning turns them into spaces instead of deleting
// them.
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

// Runs up to four steps in a fixed order: cleaning, blanks around CJK characters, accent removal,
// lower case. Each works on the text and spans the step before it left.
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
      // Dropping comes before the blank rewrite below. Both tests exclude each other for tab and
      // the line ends, so these survive to be replaced.
      apply_filter(s, [](char32_t c) { return !(c == 0 || c == 0xFFFD || is_bert_control(c)); });
      // One character is swapped for another in place, so the spans need no change.
      for (char32_t& c : s.text) {
        if (is_bert_whitespace(c))
          c = ' ';
      }
    }
    if (handle_chinese_chars_) {
      // Text without such characters skips the rebuild of text and spans.
      bool any = std::any_of(s.text.begin(), s.text.end(), is_chinese_char);
      if (any) {
        std::vector<Change> dest;
        dest.reserve(s.text.size() + 8);
        for (char32_t c : s.text) {
          if (is_chinese_char(c)) {
            // The blank before takes the character's place, so both blanks
            // and the character share its span.
            dest.push_back({' ', 0});
            // Code 1 marks an insertion, so a CJK character at position 0 becomes three characters
            // that all have the span [0, 1).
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
      // Accents must be split off before they can be filtered out: é becomes e and U+0301, and the
      // filter then leaves e with the span of é. Without this step a composed letter would keep
      // its accent.
      apply_nfd(s);
      apply_filter(s, [](char32_t c) { return !is_bert_mark_nonspacing(c); });
    }
    if (lowercase_)
      apply_lowercase(s);
  }

 private:
  bool clean_text_;
  bool handle_chinese_chars_;
  // Must stay declared before strip_accents_. Members are initialised in declaration order, and
  // strip_accents_ reads this one as its default.
  bool lowercase_;
  bool strip_accents_;
};

// Turns one of the argument-free apply_ functions into a Normalizer. The function is a template
// argument, so the object holds no state.
template <void (*F)(NString&)>
class FnNormalizer final : public Normalizer {
 public:
  void normalize(NString& s) const override { F(s); }
};

// Removes marks that stand as characters of their own and does not decompose first. A composed é
// passes unchanged unless an earlier step, such as NFD, has split it.
class StripAccents final : public Normalizer {
 public:
  void normalize(NString& s) const override {
    apply_filter(s, [](char32_t c) { return !is_mark_nonspacing(c); });
  }
};

class Strip final : public Normalizer {
 public:
  // A side that the JSON does not mention is stripped.
  explicit Strip(const json& j)
      : left_(get_bool(j, "strip_left", true)), right_(get_bool(j, "strip_right", true)) {}
  void normalize(NString& s) const override { apply_strip(s, left_, right_); }

 private:
  bool left_;
  bool right_;
};

// Replaces a literal string or the matches of a regular expression. Which one applies is decided
// once, in the constructor, and remembered by whether regex_ is set.
class Replace final : public Normalizer {
 public:
  explicit Replace(const json& j) {
    auto p = j.find("pattern");
    if (p == j.end() || !p->is_object())
      fail("Replace normalizer: \"pattern\" is missing");
    content_ = get_string(j, "content", "Replace normalizer");
    // If the object has both keys, "Regex" wins and "String" is not read.
    if (p->contains("Regex")) {
      // The pattern is written for the reference's engine, not in the
      // system's own dialect: it is compiled as PCRE2 takes it.
      const std::u32string pattern = get_string(*p, "Regex", "Replace normalizer");
      try {
        regex_.emplace(pattern, text::RegexFlags{.syntax = text::RegexSyntax::Pcre2});
      } catch (const korvelin::Error& e) {
        // The regex error stays nested inside the new one, so a caller can still get at the cause.
        std::throw_with_nested(
            korvelin::Error(ErrorKind::tokenizer,
                            std::string("Replace normalizer: bad Regex pattern: ") + e.what()));
      }
      return;
    }
    pattern_ = get_string(*p, "String", "Replace normalizer");
  }
  void normalize(NString& s) const override {
    // On the literal path an empty pattern_ leaves the text as it is, since apply_replace returns
    // at once.
    if (!regex_) {
      apply_replace(s, pattern_, content_);
      return;
    }
    apply_replace_spans(s, matches(s.text), content_);
  }

 private:
  // Non-overlapping matches from left to right, as the reference's engine
  // iterates them: an empty match counts too, except one that ends where the
  // previous match ended (the search then goes on one character later). An
  // empty text has none.
  std::vector<std::pair<std::size_t, std::size_t>> matches(const std::u32string& text) const {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    if (text.empty())
      return out;
    std::size_t from = 0;
    std::optional<std::size_t> last_end;
    // from may equal the text size, because an empty match at the very end counts as well.
    while (from <= text.size()) {
      const std::optional<text::Match> m = regex_->search(text, from);
      if (!m)
        break;
      // For a* on "baa" the matches are (0, 0) and (1, 3). The second search at 0 finds (0, 0)
      // again, so from moves to 1; after (1, 3) the empty match at 3 is skipped and from becomes
      // 4, which ends the loop. Without the step forward the search would stay at 0 for ever.
      if (m->end == m->start && last_end == m->end) {
        from = m->end + 1;
        continue;
      }
      out.emplace_back(m->start, m->end);
      last_end = m->end;
      // The search resumes at the end of the match, so spans come out ascending and without
      // overlap, as apply_replace_spans needs.
      from = m->end;
    }
    return out;
  }

  std::u32string pattern_;
  std::optional<text::Regex> regex_;
  std::u32string content_;
};

// SentencePiece's precompiled character map: a double-array trie over UTF-8
// bytes whose values index replacement strings.
class Precompiled final : public Normalizer {
 public:
  // The decoded data is a four-byte trie size, the trie as 32-bit units, then the replacement
  // strings, each ended by a zero byte.
  explicit Precompiled(const json& j) {
    auto it = j.find("precompiled_charsmap");
    if (it == j.end() || !it->is_string()) {
      fail("Precompiled normalizer: \"precompiled_charsmap\" is missing");
    }
    const std::string blob = base64(it->get<std::string>());
    if (blob.size() < 4)
      fail("Precompiled normalizer: the character map is too short");
    std::uint32_t trie_size = 0;
    // Reads from the highest byte down, which gives a little-endian number on any machine. The
    // bytes 8, 0, 0, 0 give 8, that is two units.
    for (int i = 3; i >= 0; --i) {
      trie_size = (trie_size << 8) | static_cast<unsigned char>(blob[static_cast<std::size_t>(i)]);
    }
    // The trie must be whole units and fit in the data, or the reads below would run past the end
    // of blob.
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
    text::decode_utf8(normalized_);  // must be valid UTF-8, as in the reference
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
    // A short grapheme is looked up as a whole first, so that a base letter and its mark can be
    // replaced together. If that fails, or it takes six bytes or more, its characters are looked
    // up one by one, and those not found are kept.
    for_each_grapheme(s.text, [&](std::size_t b, std::size_t e) {
      std::u32string_view grapheme(s.text.data() + b, e - b);
      bytes = text::encode_utf8(grapheme);
      if (bytes.size() < 6 && lookup(bytes, replacement)) {
        modified = true;
        // The replacement stands for the whole grapheme, even where lookup matched only its first
        // bytes.
        replace(dest, grapheme.size(), replacement);
        return;
      }
      for (char32_t c : grapheme) {
        bytes = text::encode_utf8(std::u32string_view(&c, 1));
        if (lookup(bytes, replacement)) {
          modified = true;
          replace(dest, 1, replacement);
        } else {
          dest.push_back({c, 0});
        }
      }
    });
    // Without a hit dest would be a plain copy, so the text is left alone.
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
      // Padding ends the data. A character outside the alphabet, a line break included, is an
      // error and not skipped.
      if (c == '=')
        break;
      int v = value(c);
      if (v < 0)
        fail("Precompiled normalizer: the character map is not base64");
      // acc takes six bits per character, and a byte leaves as soon as eight are waiting. "TWE="
      // gives 19, 22, 4, hence 77 and 97, "Ma"; the two bits left over are dropped. Older bits
      // pushed out of the top of acc have already been written.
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
      // The offset is the top 22 bits of the unit. Bit 9 makes the shift 8 instead of 0, which
      // multiplies it by 256 to reach farther units.
      return static_cast<std::size_t>(u >> 10) << ((u & (1u << 9)) >> 6);
    };
    // The walk starts at unit 0, the root. For each byte, pos is XORed with the byte to reach the
    // child, and then with the child's offset to reach its own block of children.
    std::uint32_t u = 0;
    std::size_t pos = 0;
    if (!unit(pos, u))
      return false;
    pos ^= offset(u);
    for (unsigned char c : key) {
      // A zero byte ends the key, so U+0000 in the text is never replaced.
      if (c == 0)
        break;
      pos ^= c;
      if (!unit(pos, u))
        return false;
      // The low eight bits hold the byte that leads to this unit. Bit 31 is part of the comparison
      // because value units have it set, and they must not pass for a child.
      if ((u & ((1u << 31) | 0xFFu)) != c)
        return false;
      pos ^= offset(u);
      // Bit 8 says that a key ends here. Its value is in the unit at pos itself, reached without a
      // further byte, and is an index into normalized_.
      if ((u >> 8) & 1u) {
        std::uint32_t leaf = 0;
        if (!unit(pos, leaf))
          return false;
        std::size_t index = leaf & ((1u << 31) - 1);
        // An index equal to the size is allowed and gives an empty replacement.
        if (index > normalized_.size())
          return false;
        std::size_t end = normalized_.find('\0', index);
        if (end == std::string::npos)
          end = normalized_.size();
        out = text::decode_utf8(std::string_view(normalized_).substr(index, end - index));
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
    // Taken as signed numbers, since the difference is negative when the replacement is shorter.
    // One character becoming "fi" gives codes 0 and 1; two becoming one give -1.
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
    // ICU breaks UTF-16 text, so its boundaries count code units while the callback gets code
    // point positions.
    icu::UnicodeString u;
    for (char32_t c : text)
      u.append(static_cast<UChar32>(c));
    UErrorCode status = U_ZERO_ERROR;
    // The root locale keeps the boundaries independent of the system's language settings.
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
      fail("ICU grapheme data is unavailable");
    it->setText(u);
    std::size_t cp_begin = 0;
    std::int32_t unit_begin = it->first();
    for (std::int32_t unit_end = it->next(); unit_end != icu::BreakIterator::DONE;
         unit_end = it->next()) {
      // Counts code points between two boundaries. A lone U+1F600 is two units but moves cp_end on
      // by one.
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
  // An empty text gets no prefix, because apply_prepend returns early on it.
  explicit Prepend(const json& j) : prepend_(get_string(j, "prepend", "Prepend normalizer")) {}
  void normalize(NString& s) const override { apply_prepend(s, prepend_); }

 private:
  std::u32string prepend_;
};

// Runs its parts in the order of the array, each on the result of the one before. Parts are made
// by make_normalizer, so sequences may be nested, and an empty array changes nothing.
class NormalizerSequence final : public Normalizer {
 public:
  explicit NormalizerSequence(const json& j) {
    auto it = j.find("normalizers");
    if (it == j.end() || !it->is_array())
      fail("Sequence normalizer: \"normalizers\" is missing");
    for (const json& n : *it) {
      auto made = make_normalizer(n);
      // A null entry yields no normalizer and is left out, so normalize can call each part without
      // a check.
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

// A null JSON value means no normalizer and returns a null pointer, which the caller must test
// for. Otherwise "type" picks the class, and that class reads its own settings from the same
// object.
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
  // An unknown type is an error rather than a step passed over, since leaving it out would quietly
  // change the tokens.
  fail("unsupported normalizer \"" + type + "\"");
}

}  // namespace korvelin::tokenizer::detail
