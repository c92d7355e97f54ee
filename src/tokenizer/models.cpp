// Models (WordPiece, Unigram), each built from its JSON object.
#include "tokenizer/models.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>

#include "text/utf8.h"

namespace korvelin::tokenizer::detail {

namespace {

// is_transparent, together with std::equal_to<>, lets the maps be searched with a string view, so
// the tokenizers can look up substrings without building a string for each try.
struct U32Hash {
  using is_transparent = void;
  std::size_t operator()(std::u32string_view s) const noexcept {
    // FNV-1a over the code points: vocabulary keys are short.
    std::uint64_t h = 1469598103934665603ULL;
    for (char32_t c : s) {
      h ^= static_cast<std::uint64_t>(c);
      h *= 1099511628211ULL;
    }
    return static_cast<std::size_t>(h);
  }
};
using VocabMap = std::unordered_map<std::u32string, std::int64_t, U32Hash, std::equal_to<>>;

// ------------------------------------------------------------- WordPiece

class WordPiece final : public Model {
 public:
  explicit WordPiece(const json& j) {
    auto v = j.find("vocab");
    if (v == j.end() || !v->is_object())
      fail("WordPiece model: \"vocab\" is missing");
    auto unk = j.find("unk_token");
    unk_token_ =
        text::decode_utf8(unk != j.end() && unk->is_string() ? unk->get<std::string>() : "[UNK]");
    auto pre = j.find("continuing_subword_prefix");
    prefix_ =
        text::decode_utf8(pre != j.end() && pre->is_string() ? pre->get<std::string>() : "##");
    auto mx = j.find("max_input_chars_per_word");
    // An absent, negative or non-integer limit gives 100.
    max_chars_ = (mx != j.end() && mx->is_number_unsigned()) ? mx->get<std::size_t>() : 100;
    // The table by id below is as long as the largest id: an id beyond the
    // vocabulary's size marks a damaged file, which would otherwise make it
    // gigabytes long.
    const auto size = static_cast<std::int64_t>(v->size());
    for (auto it = v->begin(); it != v->end(); ++it) {
      std::u32string key = text::decode_utf8(it.key());
      std::int64_t id = get_id(it.value(), "WordPiece vocabulary entry");
      if (id < 0 || id >= size)
        fail("WordPiece model: the id " + std::to_string(id) +
             " of a vocabulary entry is outside " + "the vocabulary of " + std::to_string(size) +
             " entries");
      // An entry with the prefix goes into both maps: "##able" stands in vocab_ under its full
      // text, for id lookups and word starts, and in continuing_ as "able", for matches inside a
      // word.
      if (key.size() >= prefix_.size() && key.compare(0, prefix_.size(), prefix_) == 0) {
        std::u32string rest = key.substr(prefix_.size());
        max_len_ = std::max(max_len_, rest.size());
        continuing_.emplace(std::move(rest), id);
      }
      max_len_ = std::max(max_len_, key.size());
      if (static_cast<std::size_t>(id) >= by_id_.size())
        by_id_.resize(static_cast<std::size_t>(id) + 1);
      // Copied here because the next line moves key away. Ids that no entry uses keep an empty
      // string.
      by_id_[static_cast<std::size_t>(id)] = key;
      vocab_.emplace(std::move(key), id);
    }
    auto u = vocab_.find(unk_token_);
    // A missing unknown token is no error at load; tokenize fails only when a word needs it.
    if (u != vocab_.end())
      unk_id_ = u->second;
  }

  // Takes one word and appends its tokens. With the entries "un" and "##able", "unable" is tried
  // from its full length down to "un", giving 0-2; from 2 on, "able" is found in continuing_,
  // giving 2-6.
  void tokenize(const std::u32string& text, std::vector<Token>& out) const override {
    const std::size_t n = text.size();
    const auto whole = [&] {
      if (!unk_id_)
        fail("WordPiece model: the unknown token is missing from the vocabulary");
      out.push_back({*unk_id_, 0, static_cast<std::uint32_t>(n)});
    };
    // The limit counts code points; a longer word becomes one unknown token without any search.
    if (n > max_chars_) {
      whole();
      return;
    }
    // out may hold tokens of earlier words, so a failed word must be cut back to this point only.
    const std::size_t first = out.size();
    std::u32string_view view(text);
    std::size_t start = 0;
    while (start < n) {
      // Greedy longest match first; nothing longer than the longest entry can match.
      std::size_t end = std::min(n, start + max_len_);
      const VocabMap& map = start == 0 ? vocab_ : continuing_;
      bool found = false;
      while (start < end) {
        auto it = map.find(view.substr(start, end - start));
        if (it != map.end()) {
          out.push_back(
              {it->second, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)});
          found = true;
          break;
        }
        --end;
      }
      if (!found) {
        // One unmatched position makes the whole word unknown. With the entries above, "unx" first
        // yields "un", then finds nothing for "x"; "un" is dropped and a single unknown token
        // covers 0-3.
        out.resize(first);
        whole();
        return;
      }
      start = end;
    }
  }

  std::optional<std::int64_t> token_to_id(const std::u32string& token) const override {
    auto it = vocab_.find(token);
    if (it == vocab_.end())
      return std::nullopt;
    return it->second;
  }
  std::size_t vocab_size() const override { return vocab_.size(); }
  std::u32string_view id_to_token(std::int64_t id) const override {
    // An id outside the table gives an empty view. Otherwise the view points into by_id_ and must
    // not outlive the model.
    if (id < 0 || static_cast<std::size_t>(id) >= by_id_.size())
      return {};
    return by_id_[static_cast<std::size_t>(id)];
  }
  // A continuing token's text carries the prefix, which the covered text does not have.
  bool token_text_is_covered_text() const override { return false; }

 private:
  VocabMap vocab_;
  VocabMap continuing_;  // entries that start with the prefix, keyed without it
  std::vector<std::u32string> by_id_;
  std::u32string unk_token_;
  std::u32string prefix_;
  std::optional<std::int64_t> unk_id_;
  std::size_t max_chars_ = 100;
  std::size_t max_len_ = 1;
};

// --------------------------------------------------------------- Unigram

// The score as the reference reads it. Its JSON reader (serde_json without
// float_roundtrip) turns the decimal digits into a double and then divides
// or multiplies once by a power of ten, which is off by one unit in the last
// place for about a fifth of the scores a trainer writes; near-ties in the
// Viterbi search then fall the other way. The file holds the shortest
// digits of each score (every writer of these files prints them so), and
// those digits are what to_chars gives back for the correctly read value.
const std::vector<double>& powers_of_ten() {
  // Correctly rounded, as the reference's literal table is.
  static const std::vector<double> table = [] {
    // 1e308 is the largest power of ten a double can hold, hence 309 entries. Each is parsed by
    // itself, since repeated multiplication by ten would pile up rounding errors.
    std::vector<double> t(309);
    for (int i = 0; i <= 308; ++i) {
      const std::string text = "1e" + std::to_string(i);
      std::from_chars(text.data(), text.data() + text.size(), t[static_cast<std::size_t>(i)]);
    }
    return t;
  }();
  return table;
}

// Takes the shortest decimal form apart into an integer and a power of ten and joins them with one
// floating-point operation. For -3.25 the digits give 325 and the exponent -2, so the result is
// -(325 / 100).
double reference_score(double correct) {
  // Infinities and NaN have no digits to take apart.
  if (!std::isfinite(correct))
    return correct;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, correct);
  const char* p = buf;
  const char* end = res.ptr;
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  std::uint64_t significand = 0;
  int exponent = 0;
  bool overflow = false;
  auto digit = [&](char c, bool fraction) {
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tests for overflow before it happens: significand * 10 + d exceeds 64 bits exactly when
    // significand is above (max - d) / 10.
    if (overflow || significand > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
      // Further digits are dropped; integer digits still scale the value.
      overflow = true;
      if (!fraction)
        ++exponent;
      return;
    }
    significand = significand * 10 + d;
    if (fraction)
      --exponent;
  };
  while (p < end && *p >= '0' && *p <= '9')
    digit(*p++, false);
  if (p < end && *p == '.') {
    ++p;
    while (p < end && *p >= '0' && *p <= '9')
      digit(*p++, true);
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    int e = 0;
    std::from_chars(p, end, e);
    exponent += e;
  }
  double f = static_cast<double>(significand);
  for (;;) {
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude <= 308) {
      const double pow = powers_of_ten()[static_cast<std::size_t>(magnitude)];
      if (exponent >= 0) {
        f *= pow;
      } else {
        f /= pow;
      }
      break;
    }
    if (f == 0.0 || exponent >= 0)
      break;
    // Exponents below -308 need more than one division, as the table ends there: -320 divides by
    // 1e308 here, leaving -12, and the next round divides by 1e12.
    f /= 1e308;
    exponent += 308;
  }
  return negative ? -f : f;
}

// A code-point trie over the vocabulary, for the lattice's prefix search.
class Trie {
 public:
  Trie() : nodes_(1) {}
  // Inserting the same key again overwrites its id, which gives a repeated piece its last id.
  void insert(const std::u32string& key, std::int64_t id) {
    std::uint32_t node = 0;
    for (char32_t c : key) {
      std::uint32_t next = child(node, c);
      // 0 can stand for "no child" because the root is never the child of a node.
      if (next == 0) {
        next = static_cast<std::uint32_t>(nodes_.size());
        nodes_.emplace_back();
        // Taken only after nodes_ has grown, since growth may move the nodes. The insertion keeps
        // kids sorted by code point, which the binary search in child() relies on.
        auto& kids = nodes_[node].kids;
        kids.insert(
            std::upper_bound(kids.begin(), kids.end(), std::make_pair(c, 0u),
                             [](const auto& a, const auto& b) { return a.first < b.first; }),
            {c, next});
      }
      node = next;
    }
    nodes_[node].id = id;
  }
  std::uint32_t child(std::uint32_t node, char32_t c) const {
    const auto& kids = nodes_[node].kids;
    // Short lists are scanned, longer ones searched by halves; both give the same answer.
    if (kids.size() < 8) {
      for (const auto& k : kids) {
        if (k.first == c)
          return k.second;
      }
      return 0;
    }
    auto it = std::lower_bound(kids.begin(), kids.end(), std::make_pair(c, 0u),
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    if (it != kids.end() && it->first == c)
      return it->second;
    return 0;
  }
  std::int64_t id(std::uint32_t node) const { return nodes_[node].id; }

 private:
  struct Node {
    std::vector<std::pair<char32_t, std::uint32_t>> kids;
    std::int64_t id = -1;
  };
  std::vector<Node> nodes_;
};

class Unigram final : public Model {
 public:
  explicit Unigram(const json& j) {
    auto v = j.find("vocab");
    if (v == j.end() || !v->is_array())
      fail("Unigram model: \"vocab\" is missing");
    auto unk = j.find("unk_id");
    if (unk != j.end() && !unk->is_null())
      unk_id_ = get_id(*unk, "Unigram unk_id");
    byte_fallback_ = j.value("byte_fallback", false);
    // Starts at infinity so that the first score replaces it.
    min_score_ = std::numeric_limits<double>::infinity();
    for (const json& e : *v) {
      if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_number()) {
        fail("Unigram model: a vocabulary entry is not [piece, score]");
      }
      std::u32string piece = text::decode_utf8(e[0].get<std::string>());
      double score = reference_score(e[1].get<double>());
      // The id of a piece is its position in the list, so every entry takes one, even an empty or
      // repeated piece.
      auto id = static_cast<std::int64_t>(pieces_.size());
      // A piece listed twice answers with its last id, as in the reference.
      if (!piece.empty())
        trie_.insert(piece, id);
      ids_[piece] = id;
      min_score_ = std::min(min_score_, score);
      scores_.push_back(score);
      pieces_.push_back(std::move(piece));
    }
    // Checked after the loop, when the number of pieces is known.
    if (unk_id_) {
      if (pieces_.empty())
        fail("Unigram model: the vocabulary is empty but needs <unk>");
      if (*unk_id_ < 0 || static_cast<std::size_t>(*unk_id_) >= pieces_.size()) {
        fail("Unigram model: unk_id is outside the vocabulary");
      }
    }
  }

  // Viterbi search for the split with the highest sum of scores. best[i] describes the best way to
  // cover the first i code points: the last piece, the total and where that piece starts. A
  // starts_at of -1 marks an end not reached yet.
  void tokenize(const std::u32string& text, std::vector<Token>& out) const override {
    const std::size_t n = text.size();
    if (n == 0)
      return;
    struct Best {
      std::int64_t id = 0;
      double score = 0;
      std::int64_t starts_at = -1;
    };
    std::vector<Best> best(n + 1);
    // Ten below the lowest score, so an unknown character costs more than any listed piece would.
    const double unk_score = min_score_ - 10.0;
    for (std::size_t start = 0; start < n; ++start) {
      // Final by now, because pieces ending here start further left and were handled in earlier
      // rounds. It is also always reached, as each round gives start + 1 a way in.
      const double here = best[start].score;
      bool has_single = false;
      std::uint32_t node = 0;
      for (std::size_t pos = start; pos < n; ++pos) {
        node = trie_.child(node, text[pos]);
        if (node == 0)
          break;
        std::int64_t id = trie_.id(node);
        if (id < 0)
          continue;
        Best& target = best[pos + 1];
        double candidate = scores_[static_cast<std::size_t>(id)] + here;
        // A tie keeps the earlier start, hence the longer last piece. With "a" and "b" at -1 and
        // "ab" at -1.5, best[2] gets -1.5 from start 0; "a" then "b" comes to -2 and does not
        // replace it.
        if (target.starts_at < 0 || candidate > target.score) {
          target = {id, candidate, static_cast<std::int64_t>(start)};
        }
        if (pos == start)
          has_single = true;
      }
      // A character without a piece of its own gets an unknown step, so that later positions stay
      // reachable.
      if (!has_single) {
        Best& target = best[start + 1];
        double candidate = unk_score + here;
        if (target.starts_at < 0 || candidate > target.score) {
          if (!unk_id_)
            fail("Unigram model: an unknown character and no unk_id");
          target = {*unk_id_, candidate, static_cast<std::int64_t>(start)};
        }
      }
    }
    // Back-track; consecutive unknown pieces fuse into one.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t end = n;
    std::size_t fused_end = 0;
    bool fusing = false;
    // Runs from the end of the text to its start. For "xya" with only "a" known, it pushes 2-3,
    // opens an unknown run ending at 2 and, once "x" is passed, closes it as 0-2.
    while (end > 0) {
      const Best& node = best[end];
      auto start = static_cast<std::size_t>(node.starts_at);
      if (unk_id_ && node.id == *unk_id_) {
        if (!fusing) {
          fusing = true;
          fused_end = end;
        }
      } else {
        if (fusing) {
          // The run began where this known piece ends, so end is its left edge.
          spans.push_back({end, fused_end});
          fusing = false;
        }
        spans.push_back({start, end});
      }
      end = start;
    }
    // A run that reaches the start of the text has no known piece before it to close it.
    if (fusing)
      spans.push_back({0, fused_end});
    std::reverse(spans.begin(), spans.end());
    std::u32string_view view(text);
    for (const auto& [s, e] : spans) {
      auto piece = view.substr(s, e - s);
      // Looked up by text, not by the id from the search, since a fused run is a new string. A
      // text not in the vocabulary falls back to its bytes, if enabled, and then to the unknown
      // id.
      auto it = ids_.find(piece);
      const auto s32 = static_cast<std::uint32_t>(s);
      const auto e32 = static_cast<std::uint32_t>(e);
      if (it != ids_.end()) {
        out.push_back({it->second, s32, e32});
        continue;
      }
      if (byte_fallback_ && push_bytes(piece, s32, e32, out))
        continue;
      if (!unk_id_)
        fail("Unigram model: an unknown piece and no unk_id");
      out.push_back({*unk_id_, s32, e32});
    }
  }

  std::optional<std::int64_t> token_to_id(const std::u32string& token) const override {
    auto it = ids_.find(token);
    if (it == ids_.end())
      return std::nullopt;
    return it->second;
  }
  std::size_t vocab_size() const override { return pieces_.size(); }
  std::u32string_view id_to_token(std::int64_t id) const override {
    if (id < 0 || static_cast<std::size_t>(id) >= pieces_.size())
      return {};
    return pieces_[static_cast<std::size_t>(id)];
  }
  bool token_text_is_covered_text() const override { return true; }

 private:
  // Spells the piece as one token per UTF-8 byte: U+00E9 becomes <0xC3> and <0xA9>. If one byte
  // has no token, it returns false and out is untouched, because the tokens are gathered apart
  // first.
  bool push_bytes(std::u32string_view piece, std::uint32_t s, std::uint32_t e,
                  std::vector<Token>& out) const {
    std::string bytes = text::encode_utf8(piece);
    std::vector<Token> tokens;
    for (unsigned char b : bytes) {
      static const char* hex = "0123456789ABCDEF";
      std::u32string name = U"<0x";
      name.push_back(static_cast<char32_t>(hex[b >> 4]));
      name.push_back(static_cast<char32_t>(hex[b & 15]));
      name.push_back(U'>');
      auto it = ids_.find(name);
      if (it == ids_.end())
        return false;
      // Each byte token carries the span of the whole piece, as offsets count code points and a
      // byte may be only part of one.
      tokens.push_back({it->second, s, e});
    }
    out.insert(out.end(), tokens.begin(), tokens.end());
    return true;
  }

  // pieces_ and scores_ run in parallel, both indexed by id.
  std::vector<std::u32string> pieces_;
  std::vector<double> scores_;
  VocabMap ids_;
  Trie trie_;
  std::optional<std::int64_t> unk_id_;
  bool byte_fallback_ = false;
  double min_score_ = 0;
};

}  // namespace

std::unique_ptr<Model> make_model(const json& j) {
  const std::string type = json_type(j);
  if (type == "WordPiece")
    return std::make_unique<WordPiece>(j);
  if (type == "Unigram")
    return std::make_unique<Unigram>(j);
  // Any other type is refused at load; fail does not return, so no return statement follows.
  fail("unsupported model \"" + type + "\"");
}

}  // namespace korvelin::tokenizer::detail
