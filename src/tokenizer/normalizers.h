#pragma once
// Normalizers (the reference's normalizers module): BertNormalizer, the
// Unicode normal forms, Lowercase, StripAccents, Strip, Replace,
// Precompiled, Prepend and Sequence, each built from its JSON object.
#include <memory>

#include "tokenizer/json_fields.h"
#include "tokenizer/normalized_string.h"

namespace korvelin::tokenizer::detail {

class Normalizer {
 public:
  virtual ~Normalizer() = default;
  virtual void normalize(NString& s) const = 0;
};

// Null for a JSON null; throws TokenizerError naming an unsupported type.
std::unique_ptr<Normalizer> make_normalizer(const json& j);

}  // namespace korvelin::tokenizer::detail
