#pragma once
// The model's label table, the `id2label` member of config.json, as
// classification reads it. It is kept as the file has it: a member that is
// not an object, or a label that is not a text, fails only when
// classification first looks a class up, so that a model whose text yields
// no classified position still masks the patterns.
#include <map>
#include <optional>
#include <string>

namespace korvelin::detect {

struct LabelTable {
  // False when `id2label` is not a JSON object.
  bool is_object = true;
  // The class id as the file writes it ("0", "1", …) -> its label; nullopt
  // for a label that is not a text.
  std::map<std::string, std::optional<std::u32string>> labels;
  friend bool operator==(const LabelTable&, const LabelTable&) = default;
};

}  // namespace korvelin::detect
