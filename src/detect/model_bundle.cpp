#include "detect/model_bundle.h"

#include <exception>
#include <optional>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/error.h"
#include "detect/model_checksums.h"
#include "platform/files.h"
#include "platform/utf8_path.h"
#include "text/utf8.h"

namespace korvelin::detect {
namespace {

std::string read_file(const std::filesystem::path& path) {
  try {
    return platform::read_file(path);
  } catch (const Error& e) {
    throw Error(ErrorKind::file_not_found, e.what());
  }
}

tokenizer::Tokenizer read_tokenizer(const std::filesystem::path& path) {
  std::optional<std::string> bytes = platform::read_file_if_exists(path);
  if (!bytes)
    throw Error(ErrorKind::tokenizer,
                "cannot open the tokenizer definition " + platform::utf8_of(path));
  try {
    return tokenizer::Tokenizer::from_json(*bytes);
  } catch (const Error&) {
    // The tokenizer's failure, under the file it was reading.
    std::throw_with_nested(Error(ErrorKind::tokenizer, platform::utf8_of(path)));
  }
}

// B-PER, I-ORG, ...: a label that makes the model find a person, an
// organisation or a place.
bool names_an_entity(const std::optional<std::u32string>& label) {
  if (!label)
    return false;
  const std::u32string& s = *label;
  if (s.size() != 5 || (s[0] != U'B' && s[0] != U'I') || s[1] != U'-')
    return false;
  const std::u32string type = s.substr(2);
  return type == U"PER" || type == U"ORG" || type == U"LOC";
}

}  // namespace

LabelTable read_id2label(const std::filesystem::path& config_path) {
  const std::string bytes = read_file(config_path);
  nlohmann::json config;
  try {
    // A byte-order mark is not JSON; the parser below would skip it.
    if (bytes.starts_with("\xEF\xBB\xBF"))
      throw Error(ErrorKind::json_decode, "unexpected UTF-8 byte-order mark");
    (void)text::decode_utf8(bytes);
    config = nlohmann::json::parse(bytes);
    if (!config.is_object())
      throw Error(ErrorKind::type, "the top level is not a JSON object");
  } catch (...) {
    std::throw_with_nested(Error(ErrorKind::context, platform::utf8_of(config_path)));
  }
  LabelTable table;
  const auto member = config.find("id2label");
  if (member == config.end()) {
    return table;
  }
  table.is_object = member->is_object();
  if (table.is_object) {
    for (const auto& [id, label] : member->items()) {
      table.labels.emplace(
          id, label.is_string()
                  ? std::optional(text::decode_utf8(label.get_ref<const std::string&>()))
                  : std::nullopt);
    }
  }
  return table;
}

namespace {

void require_entity_labels(const LabelTable& id2label, const std::filesystem::path& config_path) {
  // A table that is not an object fails at the first classified position.
  if (!id2label.is_object)
    return;
  for (const auto& [index, label] : id2label.labels) {
    if (names_an_entity(label))
      return;
  }
  // Without such a label the model finds nothing, and a run would call a
  // document with every name readable masked.
  throw Error(kModelBundleError,
              std::string(kNoEntityLabels) + " (" + platform::utf8_of(config_path) +
                  ": id2label). Modeli yeniden kurun ya da B-/I- PER, ORG, LOC etiketli bir "
                  "model koyun.");
}

}  // namespace

ModelBundle load_model_bundle(const std::filesystem::path& resource_dir) {
  const std::filesystem::path folder = resource_dir / kModelFolderName;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    throw Error(ErrorKind::file_not_found, "model folder not found: " + platform::utf8_of(folder));
  }
  // A damaged file is found before any of them is read.
  verify_model_folder(folder, {"tokenizer.json", "model_merged.onnx", "config.json"});
  // Braced initialisation runs in order: tokenizer, session, configuration.
  ModelBundle bundle{
      read_tokenizer(folder / "tokenizer.json"),
      // One thread a run: the chunks are spread over the cores instead
      // (default_classify_workers).
      InferenceSession(folder / "model_merged.onnx", resource_dir / onnx_runtime_library_name(), 1),
      read_id2label(folder / "config.json")};
  require_entity_labels(bundle.id2label, folder / "config.json");
  return bundle;
}

}  // namespace korvelin::detect
