#pragma once
// The added tokens (the reference's AddedVocabulary): their ids beside the
// model's vocabulary, and the cutting of a text at them before the
// pre-tokenizer sees it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tokenizer/json_fields.h"
#include "tokenizer/models.h"
#include "tokenizer/normalized_string.h"
#include "tokenizer/normalizers.h"

namespace korvelin::tokenizer::detail {

struct AddedToken {
  std::u32string content;
  bool single_word = false;
  bool lstrip = false;
  bool rstrip = false;
  bool normalized = true;
  bool special = false;

  bool operator==(const AddedToken&) const = default;

  // One entry of "added_tokens".
  static AddedToken from_json(const json& j);
};

// Leftmost-longest matching of a set of patterns, as an Aho-Corasick
// automaton in that mode would report them.
class Matcher {
 public:
  void add(const std::u32string& pattern, std::int64_t id);
  bool empty() const { return nodes_[0].kids.empty(); }
  // Longest match starting at pos: its length (0 when none) and id. Tried at
  // every position of every text, hence here to be inlined.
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

class AddedVocabulary {
 public:
  // `added_tokens` is the list of the definition (null or absent: none);
  // ids are given as the reference gives them, after the model's. The
  // normalizer (may be null) decides how normalised tokens are matched.
  AddedVocabulary(const json* added_tokens, const Model& model, const Normalizer* normalizer);

  // The id of an added token's text, else the model's id for it.
  std::optional<std::int64_t> token_to_id(const std::u32string& t, const Model& model) const;

  // Cuts the text at the tokens matched in it as passed in, normalises the
  // rest and cuts that at the tokens matched in normalised text. Pieces for
  // the tokens carry their id already.
  std::vector<Piece> extract_and_normalize(std::u32string_view text,
                                           const Normalizer* normalizer) const;

 private:
  void add_token(const AddedToken& token, const Model& model);
  void build_matchers(const Model& model, const Normalizer* normalizer);
  void split(NString&& s, const Matcher& matcher, std::vector<Piece>& out) const;

  // The added vocabulary, kept as the reference keeps it.
  std::unordered_map<std::u32string, std::int64_t> ids_;
  std::unordered_map<std::int64_t, AddedToken> by_id_;
  std::vector<AddedToken> plain_;    // non-special, in order given
  std::vector<AddedToken> special_;  // special, in order given
  Matcher raw_matcher_;              // tokens matched in the text as passed in
  Matcher normalized_matcher_;       // tokens matched in the normalised text
};

}  // namespace korvelin::tokenizer::detail
