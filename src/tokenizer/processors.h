#pragma once
// Post-processors (the reference's processors module): BertProcessing,
// RobertaProcessing and TemplateProcessing for single sequences, each built
// from its JSON object.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tokenizer/json_fields.h"

namespace korvelin::tokenizer::detail {

struct EncodedToken {
  std::int64_t id;
  std::int64_t type_id;
  std::size_t start;
  std::size_t end;
  bool special;
  // Whitespace counted at both ends of the token's text (RoBERTa trimming).
  std::uint32_t lead_ws;
  std::uint32_t trail_ws;
};

class PostProcessor {
 public:
  virtual ~PostProcessor() = default;
  virtual std::vector<EncodedToken> process(std::vector<EncodedToken> tokens,
                                            bool add_special_tokens) const = 0;
  // Whether process() looks at lead_ws/trail_ws, which cost a look at every
  // token's text to fill in.
  virtual bool needs_token_text() const { return false; }
};

// Null for a JSON null; throws TokenizerError naming an unsupported type.
std::unique_ptr<PostProcessor> make_post_processor(const json& j);

}  // namespace korvelin::tokenizer::detail
