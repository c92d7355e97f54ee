#pragma once
// The model folder turned into what chunked classification needs. Built
// anew by every mask command and dropped with it.
#include <filesystem>

#include "core/error.h"
#include "detect/label_table.h"
#include "detect/onnx_runtime.h"
#include "tokenizer/tokenizer.h"

namespace korvelin::detect {

// The folder of the model's three files inside the resource directory.
inline constexpr const char* kModelFolderName = "benim_modelim";

struct ModelBundle {
  tokenizer::Tokenizer tokenizer;
  InferenceSession session;
  // The `id2label` member of config.json (an empty table when absent).
  LabelTable id2label;
};

// The kind of a model folder that loads but cannot serve: no entity label,
// a file that does not match the folder's checksum manifest.
inline constexpr ErrorKind kModelBundleError = ErrorKind::model;
inline constexpr const char* kNoEntityLabels = "Modelde kişi/kurum/yer etiketi yok";

// Reads resource_dir/benim_modelim. When the folder holds SHA256SUMS, every
// file is checked against it first. Then tokenizer.json, then the runtime
// (from resource_dir) and model_merged.onnx (a session whose runs take one
// thread each), then config.json, so that this
// order decides which failure is reported when several files are wrong.
// Every failure propagates as a korvelin::Error carrying its component's
// message. A label table (an object) without any B-/I- PER, ORG or LOC label
// is a ModelError: such a model finds nothing.
ModelBundle load_model_bundle(const std::filesystem::path& resource_dir);

// The `id2label` member of a config.json: strict UTF-8 without a byte-order
// mark, a JSON object at the top level. Throws korvelin::Error
// (FileNotFoundError, or Utf8Error, JSONDecodeError or TypeError under the path).
LabelTable read_id2label(const std::filesystem::path& config_path);

}  // namespace korvelin::detect
