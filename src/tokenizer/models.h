#pragma once
// Models (the reference's models module): WordPiece and Unigram, each built
// from its JSON object.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tokenizer/json_fields.h"
#include "tokenizer/normalized_string.h"

namespace korvelin::tokenizer::detail {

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

// Throws TokenizerError naming an unsupported type.
std::unique_ptr<Model> make_model(const json& j);

}  // namespace korvelin::tokenizer::detail
