// The tokenizer: added tokens, then normalizer -> pre-tokenizer -> model ->
// post-processor, with every span mapped back to the text as passed in.
#include "tokenizer/tokenizer.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/error.h"
#include "tokenizer/added_vocabulary.h"
#include "tokenizer/char_classes.h"
#include "tokenizer/json_fields.h"
#include "tokenizer/models.h"
#include "tokenizer/normalized_string.h"
#include "tokenizer/normalizers.h"
#include "tokenizer/pre_tokenizers.h"
#include "tokenizer/processors.h"

namespace korvelin::tokenizer {

using detail::json;

namespace {

// What the components this reader uses (UTF-8, regular expressions) throw
// leaves it as a TokenizerError with that error as its cause.
[[noreturn]] void rethrow_as_tokenizer_error(const korvelin::Error& e, const char* context) {
  // A bare throw passes on the exception being handled, so this function may only be called from
  // inside a catch block. An error that is already of the tokenizer kind keeps its message and
  // gets no context in front.
  if (e.kind() == ErrorKind::tokenizer)
    throw;
  std::throw_with_nested(korvelin::Error(ErrorKind::tokenizer, context + std::string(e.what())));
}

}  // namespace

// The assembled pipeline. from_json fills it once and encode() only reads it. The normalizer,
// pre-tokenizer and post-processor may be null, which leaves out that step; the model and the
// added vocabulary are set by the time a Tokenizer exists.
struct Tokenizer::Impl {
  std::unique_ptr<detail::Normalizer> normalizer;
  std::unique_ptr<detail::PreTokenizer> pre_tokenizer;
  std::unique_ptr<detail::Model> model;
  std::unique_ptr<detail::PostProcessor> post_processor;
  std::optional<detail::AddedVocabulary> added;
  bool needs_token_text = false;

  Encoding encode(std::u32string_view text, bool add_special_tokens) const {
    // Pieces that come back with tokens already in place are passed over by both the pre-tokenizer
    // and the model; the rest go through both.
    std::vector<detail::Piece> pieces = added->extract_and_normalize(text, normalizer.get());
    if (pre_tokenizer)
      pre_tokenizer->pre_tokenize(pieces);
    std::vector<detail::EncodedToken> tokens;
    // A guess of one token per three code points to save reallocations; the vector grows if there
    // are more.
    tokens.reserve(text.size() / 3 + 4);
    for (detail::Piece& p : pieces) {
      if (!p.has_tokens) {
        p.tokens.clear();
        model->tokenize(p.s.text, p.tokens);
      }
      for (const detail::Token& t : p.tokens) {
        detail::EncodedToken e{t.id, 0, 0, 0, false, 0, 0};
        // Token positions count characters of the piece's normalized text, and align gives the
        // original range of each. A token over 2 to 5 runs from align[2].start to align[4].end. An
        // empty token has no last character, so looking up t.end - 1 is only valid inside this
        // branch.
        if (t.start < t.end) {
          e.start = p.s.align[t.start].start;
          e.end = p.s.align[t.end - 1].end;
        } else {
          e.start = t.start;
          e.end = t.end;
        }
        // Has to happen here, while the piece is at hand: the post-processor sees only the encoded
        // tokens and no text.
        if (needs_token_text)
          count_whitespace(p, t, e);
        tokens.push_back(e);
      }
    }
    if (post_processor)
      tokens = post_processor->process(std::move(tokens), add_special_tokens);
    Encoding out;
    out.ids.reserve(tokens.size());
    // Sized after post-processing, so special tokens are included. With no padding, each position
    // gets a 1.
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

  // Counts blanks at both ends of a token's text. That text is the piece's own characters for
  // added tokens and for models whose tokens equal the text they cover; otherwise it is the
  // vocabulary entry. U+0120 counts as blank besides whitespace.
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
    // Counted independently of lead, so an all-blank text of two characters gives 2 and 2. Whoever
    // subtracts both has to limit the result, as RobertaProcessing does.
    std::uint32_t trail = 0;
    while (trail < value.size() && blank(value[value.size() - 1 - trail]))
      ++trail;
    e.lead_ws = lead;
    e.trail_ws = trail;
  }
};

Tokenizer::Tokenizer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because Impl is incomplete in the header, and unique_ptr needs the full type to
// delete it. The same holds for move assignment. A moved-from Tokenizer holds a null impl_, which
// encode() and token_to_id() do not check.
Tokenizer::~Tokenizer() = default;
Tokenizer::Tokenizer(Tokenizer&&) noexcept = default;
Tokenizer& Tokenizer::operator=(Tokenizer&&) noexcept = default;

Tokenizer Tokenizer::from_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw korvelin::Error(ErrorKind::tokenizer,
                          "cannot open the tokenizer definition " + path.string());
  }
  // The extra parentheses keep this from being read as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(), so this reports real read errors only.
  if (in.bad()) {
    throw korvelin::Error(ErrorKind::tokenizer,
                          "cannot read the tokenizer definition " + path.string());
  }
  try {
    // Errors from here are thrown anew with the path in front, so that the message says which file
    // is at fault.
    return from_json(bytes);
  } catch (const korvelin::Error& e) {
    throw korvelin::Error(ErrorKind::tokenizer, path.string() + ": " + e.what());
  }
}

Tokenizer Tokenizer::from_json(std::string_view json_text) {
  json j;
  // Kept apart from the larger try below, so that a syntax error and a well-formed document with
  // wrong contents get different messages.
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
    // The model comes first because the added vocabulary, built last, needs both the model and the
    // normalizer.
    impl->model = detail::make_model(*model);
    if (auto n = j.find("normalizer"); n != j.end())
      impl->normalizer = detail::make_normalizer(*n);
    if (auto p = j.find("pre_tokenizer"); p != j.end()) {
      impl->pre_tokenizer = detail::make_pre_tokenizer(*p);
    }
    if (auto p = j.find("post_processor"); p != j.end()) {
      impl->post_processor = detail::make_post_processor(*p);
    }
    // Asked once and stored, so encode() makes no virtual call per token to find out.
    impl->needs_token_text = impl->post_processor && impl->post_processor->needs_token_text();
    // Padding and truncation are switched off whatever the file says; the
    // decoder plays no part in encoding.
    auto added = j.find("added_tokens");
    // A missing list is passed as a null pointer, whereas a list given as JSON null arrives as a
    // pointer to a null value.
    impl->added.emplace(added == j.end() ? nullptr : &*added, *impl->model, impl->normalizer.get());
    return Tokenizer(std::move(impl));
  } catch (const json::exception& e) {
    detail::fail(std::string("malformed tokenizer definition: ") + e.what());
  } catch (const korvelin::Error& e) {
    rethrow_as_tokenizer_error(e, "malformed tokenizer definition: ");
  }
}

Encoding Tokenizer::encode(std::u32string_view text, bool add_special_tokens) const {
  try {
    return impl_->encode(text, add_special_tokens);
  } catch (const korvelin::Error& e) {
    rethrow_as_tokenizer_error(e, "cannot encode the text: ");
  }
}

std::optional<std::int64_t> Tokenizer::token_to_id(std::u32string_view token) const {
  return impl_->added->token_to_id(std::u32string(token), *impl_->model);
}

}  // namespace korvelin::tokenizer
