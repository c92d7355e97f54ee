// Added tokens: their ids and the cutting of a text at them.
#include "tokenizer/added_vocabulary.h"

#include <algorithm>
#include <utility>

#include "tokenizer/char_classes.h"

namespace korvelin::tokenizer::detail {

AddedToken AddedToken::from_json(const json& j) {
  if (!j.is_object())
    fail("an added token is not a JSON object");
  AddedToken token;
  token.content = get_string(j, "content", "added token");
  token.special = get_bool(j, "special", false, "added token");
  token.single_word = get_bool(j, "single_word", false, "added token");
  token.lstrip = get_bool(j, "lstrip", false, "added token");
  token.rstrip = get_bool(j, "rstrip", false, "added token");
  // Read after special, because its default is the opposite: an entry with "special": true and no
  // "normalized" is matched in the text as passed in.
  token.normalized = get_bool(j, "normalized", !token.special, "added token");
  return token;
}

// Walks the trie from the root, node 0, adding the nodes that are missing, and leaves the id on
// the node of the last code point. Patterns with a common beginning share its nodes.
void Matcher::add(const std::u32string& pattern, std::int64_t id) {
  if (pattern.empty())
    return;
  std::uint32_t node = 0;
  for (char32_t c : pattern) {
    auto& kids = nodes_[node].kids;
    auto it = kids.find(c);
    if (it == kids.end()) {
      // The index the new node is about to get. The link is stored before nodes_ grows, since
      // growth may move the nodes and leave kids dangling.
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

AddedVocabulary::AddedVocabulary(const json* added_tokens, const Model& model,
                                 const Normalizer* normalizer) {
  if (added_tokens != nullptr && !added_tokens->is_null()) {
    if (!added_tokens->is_array())
      fail("\"added_tokens\" is not a list");
    for (const json& t : *added_tokens)
      add_token(AddedToken::from_json(t), model);
  }
  // Comes after the loop because it looks up the id of each token and needs the finished lists.
  build_matchers(model, normalizer);
}

std::optional<std::int64_t> AddedVocabulary::token_to_id(const std::u32string& t,
                                                         const Model& model) const {
  auto it = ids_.find(t);
  // An added token hides a model entry of the same text.
  if (it != ids_.end())
    return it->second;
  return model.token_to_id(t);
}

void AddedVocabulary::add_token(const AddedToken& token, const Model& model) {
  // special_ holds each text once, with the flags of its first special entry.
  if (token.special && !token.content.empty()) {
    bool known = false;
    for (const auto& s : special_)
      known = known || s.content == token.content;
    if (!known)
      special_.push_back(token);
  }
  if (token.content.empty())
    return;
  for (const auto& [id, t] : by_id_) {
    // Only a full repeat, flags included, is dropped here. The same text with other flags goes on,
    // keeps its id and replaces the entry in by_id_.
    if (t == token)
      return;
  }
  std::int64_t new_id;
  // A text that already has an id, added or from the model, keeps it; only new texts get a fresh
  // one.
  if (auto known = token_to_id(token.content, model)) {
    new_id = *known;
  } else {
    const auto vocab = static_cast<std::int64_t>(model.vocab_size());
    std::optional<std::int64_t> max;
    for (const auto& [content, id] : ids_)
      max = max ? std::max(*max, id) : id;
    if (!max) {
      new_id = vocab;
    } else {
      // With a model of 100 entries the first new token gets 100 and the next 101. If the only
      // added token so far reuses the model's id 5, the maximum is below 100 and the new token
      // gets 100.
      new_id = (*max >= vocab || vocab == 0) ? *max + 1 : vocab;
    }
  }
  ids_[token.content] = new_id;
  by_id_[new_id] = token;
  // Decided by text, not by the token's own flag: a plain entry whose text is already in special_
  // stays out of plain_.
  bool special = false;
  for (const auto& s : special_)
    special = special || s.content == token.content;
  if (!special)
    plain_.push_back(token);
}

void AddedVocabulary::build_matchers(const Model& model, const Normalizer* normalizer) {
  auto add = [&](const AddedToken& t) {
    auto id = token_to_id(t.content, model);
    if (!id)
      return;
    if (!t.normalized) {
      raw_matcher_.add(t.content, *id);
      return;
    }
    // The pattern goes through the same normalizer as the text it will be compared with; under a
    // lower-casing one, "[ABC]" is sought as "[abc]".
    NString s = NString::from_original(t.content);
    if (normalizer)
      normalizer->normalize(s);
    normalized_matcher_.add(s.text, *id);
  };
  // Special tokens go in first, so they win when two tokens of one matcher have the same pattern,
  // which normalizing can bring about.
  for (const auto& t : special_)
    add(t);
  for (const auto& t : plain_)
    add(t);
}

// Appends the pieces of s to out in text order: a piece with its id for each accepted match, and
// plain pieces for the gaps between them. An empty s adds nothing.
void AddedVocabulary::split(NString&& s, const Matcher& matcher, std::vector<Piece>& out) const {
  if (s.empty())
    return;
  auto slice = [&](std::size_t b, std::size_t e) {
    NString piece = (b == 0 && e == s.size()) ? s : s.slice(b, e);
    piece.orig_start = s.align[b].start;
    return piece;
  };
  if (matcher.empty()) {
    NString whole = std::move(s);
    whole.orig_start = whole.align[0].start;
    out.push_back(Piece{std::move(whole), false, {}, false});
    return;
  }
  const std::u32string& text = s.text;
  const std::size_t n = text.size();
  std::size_t start_offset = 0;
  std::size_t pos = 0;
  // out may already hold pieces of earlier calls, so "no match" is judged against its size on
  // entry.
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
    // Moves on before the checks below, so a rejected match is not tried again from its second
    // code point. Its text stays in the current gap, as start_offset does not move.
    pos = stop;
    const AddedToken& token = by_id_.at(id);
    // The neighbours on both sides must be non-word characters or the edge of the text: "cat" in
    // "concat" is rejected because of the "n" before it.
    if (token.single_word) {
      bool start_space = start == 0 || !is_regex_word(text[start - 1]);
      bool stop_space = stop == n || !is_regex_word(text[stop]);
      if (!start_space || !stop_space)
        continue;
    }
    if (token.lstrip) {
      std::size_t new_start = start;
      while (new_start > 0 && is_whitespace(text[new_start - 1]))
        --new_start;
      // Never reaches back into the previous piece. In "<a> <b>", if <a> strips right it takes the
      // space and start_offset is 4; <b> would go back to 3 and is held at 4.
      start = std::max(new_start, start_offset);
    }
    if (token.rstrip) {
      while (stop < n && is_whitespace(text[stop]))
        ++stop;
    }
    if (start_offset < start) {
      out.push_back(Piece{slice(start_offset, start), false, {}, false});
    }
    Piece p{slice(start, stop), true, {}, true};
    // Offsets are relative to the piece and include the whitespace stripped into it.
    p.tokens.push_back({id, 0, static_cast<std::uint32_t>(stop - start)});
    out.push_back(std::move(p));
    start_offset = stop;
  }
  if (out.size() == first_out) {
    NString whole = std::move(s);
    whole.orig_start = whole.align[0].start;
    out.push_back(Piece{std::move(whole), false, {}, false});
    return;
  }
  if (start_offset != n)
    out.push_back(Piece{slice(start_offset, n), false, {}, false});
}

std::vector<Piece> AddedVocabulary::extract_and_normalize(std::u32string_view text,
                                                          const Normalizer* normalizer) const {
  // The raw pass runs first, so its tokens are found before the normalizer can change them, and
  // their pieces bypass it.
  std::vector<Piece> pieces;
  std::vector<Piece> first;
  split(NString::from_original(text), raw_matcher_, first);
  for (Piece& p : first) {
    if (p.has_tokens) {
      pieces.push_back(std::move(p));
      continue;
    }
    if (normalizer)
      normalizer->normalize(p.s);
    // Appending straight to pieces keeps text order. A stretch that normalizes to nothing leaves
    // no piece.
    split(std::move(p.s), normalized_matcher_, pieces);
  }
  return pieces;
}

}  // namespace korvelin::tokenizer::detail
