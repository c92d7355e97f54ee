#include "detect/model_bundle.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/error.h"
#include "text/utf8.h"

namespace korvelin::detect {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw Error("FileNotFoundError", "cannot open " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    throw Error("OSError", "cannot read " + path.string());
  return bytes;
}

}  // namespace

LabelTable read_id2label(const std::filesystem::path& config_path) {
  const std::string bytes = read_file(config_path);
  // A byte-order mark is not JSON; the parser below would skip it.
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    throw Error("JsonParseError", config_path.string() + ": unexpected UTF-8 byte-order mark");
  }
  try {
    (void)text::decode_utf8(bytes);
  } catch (const Error& e) {
    throw Error(e.kind(), config_path.string() + ": " + e.what());
  }
  nlohmann::json config;
  try {
    config = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::exception& e) {
    throw Error("JsonParseError", config_path.string() + ": " + e.what());
  }
  if (!config.is_object()) {
    throw Error("TypeError", config_path.string() + ": the top level is not a JSON object");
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

ModelBundle load_model_bundle(const std::filesystem::path& resource_dir) {
  const std::filesystem::path folder = resource_dir / kModelFolderName;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    throw Error("FileNotFoundError", "model folder not found: " + folder.string());
  }
  // Braced initialisation runs in order: tokenizer, session, configuration.
  return ModelBundle{
      Tokenizer::from_file(folder / "tokenizer.json"),
      InferenceSession(folder / "model_merged.onnx", resource_dir / onnx_runtime_library_name()),
      read_id2label(folder / "config.json")};
}

}  // namespace korvelin::detect
