#pragma once
// Our own reader of Hugging Face tokenizer.json files, built as the
// normalizer -> pre-tokenizer -> model -> post-processor pipeline.
// Padding and truncation are always off.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvelin::tokenizer {

struct Encoding {
  std::vector<std::int64_t> ids;
  std::vector<std::int64_t> attention_mask;
  std::vector<std::int64_t> type_ids;
  // Code points of the text as passed to encode(), start inclusive, end
  // exclusive; special tokens carry (0, 0).
  std::vector<std::pair<std::size_t, std::size_t>> offsets;
};

class Tokenizer {
 public:
  // Throws korvelin::Error{ErrorKind::tokenizer, ...}; an unsupported component
  // fails here, naming it, never by tokenizing differently.
  static Tokenizer from_file(const std::filesystem::path& path);
  static Tokenizer from_json(std::string_view json_text);

  // Safe to call from several threads at once: encoding changes no state.
  Encoding encode(std::u32string_view text, bool add_special_tokens = true) const;

  // The id of a token of the vocabulary (added tokens first, then the
  // model's), or nothing.
  std::optional<std::int64_t> token_to_id(std::u32string_view token) const;

  ~Tokenizer();
  Tokenizer(Tokenizer&&) noexcept;
  Tokenizer& operator=(Tokenizer&&) noexcept;

  struct Impl;

 private:
  explicit Tokenizer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvelin::tokenizer
