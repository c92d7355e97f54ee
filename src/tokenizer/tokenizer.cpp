// The tokenizer: added tokens, then normalizer -> pre-tokenizer -> model ->
// post-processor, with every span mapped back to the text as passed in.
#include "tokenizer/tokenizer.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "core/error.h"
#include "tokenizer/normalized_string.h"

namespace korvelin::tokenizer {

using detail::json;

namespace {

struct AddedToken {
  std::u32string content;
  bool single_word = false;
  bool lstrip = false;
  bool rstrip = false;
  bool normalized = true;
  bool special = false;

  bool operator==(const AddedToken&) const = default;
};

// Leftmost-longest matching of a set of patterns, as an Aho-Corasick
// automaton in that mode would report them.
class Matcher {
 public:
  void add(const std::u32string& pattern, std::int64_t id) {
    if (pattern.empty())
      return;
    std::uint32_t node = 0;
    for (char32_t c : pattern) {
      auto& kids = nodes_[node].kids;
      auto it = kids.find(c);
      if (it == kids.end()) {
        auto next = static_cast<std::uint32_t>(nodes_.size());
        kids.emplace(c, next);
        nodes_.emplace_back();
        node = next;
      } else {
        node = it->second;
      }
    }
    // The first pattern of equal text wins.
    if (nodes_[node].id < 0)
      nodes_[node].id = id;
  }
  bool empty() const { return nodes_[0].kids.empty(); }

  // Longest match starting at pos: its length (0 when none) and id.
  std::size_t longest_at(const std::u32string& text, std::size_t pos, std::int64_t& id) const {
    std::size_t best = 0;
    std::uint32_t node = 0;
    for (std::size_t i = pos; i < text.size(); ++i) {
      const auto& kids = nodes_[node].kids;
      auto it = kids.find(text[i]);
      if (it == kids.end())
        break;
      node = it->second;
      if (nodes_[node].id >= 0) {
        best = i + 1 - pos;
        id = nodes_[node].id;
      }
    }
    return best;
  }

 private:
  struct Node {
    std::unordered_map<char32_t, std::uint32_t> kids;
    std::int64_t id = -1;
  };
  std::vector<Node> nodes_ = std::vector<Node>(1);
};

std::u32string text_of(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) {
    detail::fail(std::string("added token: \"") + key + "\" is missing or not a string");
  }
  return detail::utf8_to_u32(it->get<std::string>());
}

bool flag(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null())
    return fallback;
  if (!it->is_boolean())
    detail::fail(std::string("added token: \"") + key + "\" is not a boolean");
  return it->get<bool>();
}

}  // namespace

struct Tokenizer::Impl {
  std::unique_ptr<detail::Normalizer> normalizer;
  std::unique_ptr<detail::PreTokenizer> pre_tokenizer;
  std::unique_ptr<detail::Model> model;
  std::unique_ptr<detail::PostProcessor> post_processor;
  bool needs_token_text = false;

  // The added vocabulary, kept as the reference keeps it.
  std::unordered_map<std::u32string, std::int64_t> added_ids;
  std::unordered_map<std::int64_t, AddedToken> added_by_id;
  std::vector<AddedToken> added_plain;    // non-special, in order given
  std::vector<AddedToken> added_special;  // special, in order given
  Matcher raw_matcher;                    // tokens matched in the text as passed in
  Matcher normalized_matcher;             // tokens matched in the normalised text

  std::optional<std::int64_t> token_to_id(const std::u32string& t) const {
    auto it = added_ids.find(t);
    if (it != added_ids.end())
      return it->second;
    return model->token_to_id(t);
  }

  void add_token(const AddedToken& token) {
    if (token.special && !token.content.empty()) {
      bool known = false;
      for (const auto& s : added_special)
        known = known || s.content == token.content;
      if (!known)
        added_special.push_back(token);
    }
    if (token.content.empty())
      return;
    for (const auto& [id, t] : added_by_id) {
      if (t == token)
        return;
    }
    std::int64_t new_id;
    if (auto known = token_to_id(token.content)) {
      new_id = *known;
    } else {
      const auto vocab = static_cast<std::int64_t>(model->vocab_size());
      std::optional<std::int64_t> max;
      for (const auto& [content, id] : added_ids)
        max = max ? std::max(*max, id) : id;
      if (!max) {
        new_id = vocab;
      } else {
        new_id = (*max >= vocab || vocab == 0) ? *max + 1 : vocab;
      }
    }
    added_ids[token.content] = new_id;
    added_by_id[new_id] = token;
    bool special = false;
    for (const auto& s : added_special)
      special = special || s.content == token.content;
    if (!special)
      added_plain.push_back(token);
  }

  void build_matchers() {
    auto add = [&](const AddedToken& t) {
      auto id = token_to_id(t.content);
      if (!id)
        return;
      if (!t.normalized) {
        raw_matcher.add(t.content, *id);
        return;
      }
      detail::NString s = detail::NString::from_original(t.content);
      if (normalizer)
        normalizer->normalize(s);
      normalized_matcher.add(s.text, *id);
    };
    for (const auto& t : added_special)
      add(t);
    for (const auto& t : added_plain)
      add(t);
  }

  // Cuts s at the added tokens the matcher finds; pieces for the tokens carry
  // their id already.
  void split_added(detail::NString&& s, const Matcher& matcher,
                   std::vector<detail::Piece>& out) const {
    if (s.empty())
      return;
    auto slice = [&](std::size_t b, std::size_t e) {
      detail::NString piece = (b == 0 && e == s.size()) ? s : s.slice(b, e);
      piece.orig_start = s.align[b].start;
      return piece;
    };
    if (matcher.empty()) {
      detail::NString whole = std::move(s);
      whole.orig_start = whole.align[0].start;
      out.push_back(detail::Piece{std::move(whole), false, {}, false});
      return;
    }
    const std::u32string& text = s.text;
    const std::size_t n = text.size();
    std::size_t start_offset = 0;
    std::size_t pos = 0;
    const std::size_t first_out = out.size();
    while (pos < n) {
      std::int64_t id = -1;
      std::size_t len = matcher.longest_at(text, pos, id);
      if (len == 0) {
        ++pos;
        continue;
      }
      std::size_t start = pos;
      std::size_t stop = pos + len;
      pos = stop;
      const AddedToken& token = added_by_id.at(id);
      if (token.single_word) {
        bool start_space = start == 0 || !detail::is_regex_word(text[start - 1]);
        bool stop_space = stop == n || !detail::is_regex_word(text[stop]);
        if (!start_space || !stop_space)
          continue;
      }
      if (token.lstrip) {
        std::size_t new_start = start;
        while (new_start > 0 && detail::is_whitespace(text[new_start - 1]))
          --new_start;
        start = std::max(new_start, start_offset);
      }
      if (token.rstrip) {
        while (stop < n && detail::is_whitespace(text[stop]))
          ++stop;
      }
      if (start_offset < start) {
        out.push_back(detail::Piece{slice(start_offset, start), false, {}, false});
      }
      detail::Piece p{slice(start, stop), true, {}, true};
      p.tokens.push_back({id, 0, static_cast<std::uint32_t>(stop - start)});
      out.push_back(std::move(p));
      start_offset = stop;
    }
    if (out.size() == first_out) {
      detail::NString whole = std::move(s);
      whole.orig_start = whole.align[0].start;
      out.push_back(detail::Piece{std::move(whole), false, {}, false});
      return;
    }
    if (start_offset != n)
      out.push_back(detail::Piece{slice(start_offset, n), false, {}, false});
  }

  Encoding encode(std::u32string_view text, bool add_special_tokens) const {
    std::vector<detail::Piece> pieces;
    {
      std::vector<detail::Piece> first;
      split_added(detail::NString::from_original(text), raw_matcher, first);
      for (detail::Piece& p : first) {
        if (p.has_tokens) {
          pieces.push_back(std::move(p));
          continue;
        }
        if (normalizer)
          normalizer->normalize(p.s);
        split_added(std::move(p.s), normalized_matcher, pieces);
      }
    }
    if (pre_tokenizer)
      pre_tokenizer->pre_tokenize(pieces);
    std::vector<detail::EncodedToken> tokens;
    tokens.reserve(text.size() / 3 + 4);
    for (detail::Piece& p : pieces) {
      if (!p.has_tokens) {
        p.tokens.clear();
        model->tokenize(p.s.text, p.tokens);
      }
      for (const detail::Token& t : p.tokens) {
        detail::EncodedToken e{t.id, 0, 0, 0, false, 0, 0};
        if (t.start < t.end) {
          e.start = p.s.align[t.start].start;
          e.end = p.s.align[t.end - 1].end;
        } else {
          e.start = t.start;
          e.end = t.end;
        }
        if (needs_token_text)
          count_whitespace(p, t, e);
        tokens.push_back(e);
      }
    }
    if (post_processor)
      tokens = post_processor->process(std::move(tokens), add_special_tokens);
    Encoding out;
    out.ids.reserve(tokens.size());
    out.attention_mask.assign(tokens.size(), 1);
    out.type_ids.reserve(tokens.size());
    out.offsets.reserve(tokens.size());
    for (const auto& t : tokens) {
      out.ids.push_back(t.id);
      out.type_ids.push_back(t.type_id);
      out.offsets.emplace_back(t.start, t.end);
    }
    return out;
  }

  void count_whitespace(const detail::Piece& p, const detail::Token& t,
                        detail::EncodedToken& e) const {
    std::u32string_view value;
    if (p.added || model->token_text_is_covered_text()) {
      value = std::u32string_view(p.s.text).substr(t.start, t.end - t.start);
    } else {
      value = model->id_to_token(t.id);
    }
    auto blank = [](char32_t c) { return c == 0x120 || detail::is_whitespace(c); };
    std::uint32_t lead = 0;
    while (lead < value.size() && blank(value[lead]))
      ++lead;
    std::uint32_t trail = 0;
    while (trail < value.size() && blank(value[value.size() - 1 - trail]))
      ++trail;
    e.lead_ws = lead;
    e.trail_ws = trail;
  }
};

Tokenizer::Tokenizer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Tokenizer::~Tokenizer() = default;
Tokenizer::Tokenizer(Tokenizer&&) noexcept = default;
Tokenizer& Tokenizer::operator=(Tokenizer&&) noexcept = default;

Tokenizer Tokenizer::from_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw korvelin::Error(ErrorKind::tokenizer,
                          "cannot open the tokenizer definition " + path.string());
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    throw korvelin::Error(ErrorKind::tokenizer,
                          "cannot read the tokenizer definition " + path.string());
  }
  try {
    return from_json(bytes);
  } catch (const korvelin::Error& e) {
    throw korvelin::Error(ErrorKind::tokenizer, path.string() + ": " + e.what());
  }
}

Tokenizer Tokenizer::from_json(std::string_view json_text) {
  json j;
  try {
    j = json::parse(json_text.begin(), json_text.end());
  } catch (const json::exception& e) {
    detail::fail(std::string("the tokenizer definition is not valid JSON: ") + e.what());
  }
  if (!j.is_object())
    detail::fail("the tokenizer definition is not a JSON object");
  try {
    auto impl = std::make_unique<Impl>();
    auto model = j.find("model");
    if (model == j.end())
      detail::fail("the tokenizer definition has no model");
    impl->model = detail::make_model(*model);
    if (auto n = j.find("normalizer"); n != j.end())
      impl->normalizer = detail::make_normalizer(*n);
    if (auto p = j.find("pre_tokenizer"); p != j.end()) {
      impl->pre_tokenizer = detail::make_pre_tokenizer(*p);
    }
    if (auto p = j.find("post_processor"); p != j.end()) {
      impl->post_processor = detail::make_post_processor(*p);
    }
    impl->needs_token_text = detail::post_processor_needs_token_text(impl->post_processor.get());
    // Padding and truncation are switched off whatever the file says; the
    // decoder plays no part in encoding.
    if (auto a = j.find("added_tokens"); a != j.end() && !a->is_null()) {
      if (!a->is_array())
        detail::fail("\"added_tokens\" is not a list");
      for (const json& t : *a) {
        if (!t.is_object())
          detail::fail("an added token is not a JSON object");
        AddedToken token;
        token.content = text_of(t, "content");
        token.special = flag(t, "special", false);
        token.single_word = flag(t, "single_word", false);
        token.lstrip = flag(t, "lstrip", false);
        token.rstrip = flag(t, "rstrip", false);
        token.normalized = flag(t, "normalized", !token.special);
        impl->add_token(token);
      }
    }
    impl->build_matchers();
    return Tokenizer(std::move(impl));
  } catch (const json::exception& e) {
    detail::fail(std::string("malformed tokenizer definition: ") + e.what());
  }
}

Encoding Tokenizer::encode(std::u32string_view text, bool add_special_tokens) const {
  return impl_->encode(text, add_special_tokens);
}

std::optional<std::int64_t> Tokenizer::token_to_id(std::u32string_view token) const {
  return impl_->token_to_id(std::u32string(token));
}

}  // namespace korvelin::tokenizer
