#pragma once
// Pre-tokenizers (the reference's pre_tokenizers module): BertPreTokenizer,
// Whitespace, WhitespaceSplit, Punctuation, Digits, Metaspace and Sequence,
// each built from its JSON object.
#include <memory>
#include <vector>

#include "tokenizer/json_fields.h"
#include "tokenizer/normalized_string.h"

namespace korvelin::tokenizer::detail {

class PreTokenizer {
 public:
  virtual ~PreTokenizer() = default;
  // Replaces pieces that carry no tokens by their splits; empty splits are dropped.
  virtual void pre_tokenize(std::vector<Piece>& pieces) const = 0;
};

// Null for a JSON null; throws TokenizerError naming an unsupported type.
std::unique_ptr<PreTokenizer> make_pre_tokenizer(const json& j);

}  // namespace korvelin::tokenizer::detail
