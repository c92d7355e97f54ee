#pragma once
// The ONNX Runtime seam. The runtime is a shared library in the resource
// directory that only the mask command loads, at run time: the other commands
// start without it, and a missing or broken runtime is an error the mask
// command reports, not a program that will not start. No runtime type shows
// in this header.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace korvelin::detect {

// The runtime library's file name in the resource directory
// ("libonnxruntime.so.1", "onnxruntime.dll" on Windows).
std::filesystem::path onnx_runtime_library_name();

// Puts ORT_DISABLE_TELEMETRY=1 in the process environment, as
// load_onnx_runtime does first. A command that starts threads before it loads
// the runtime calls it before them, so that the environment does not change
// while they may read it. False when the OS refuses.
bool prepare_onnx_runtime_environment();

// Loads the runtime library from exactly this path (never from the system's
// search path) and initialises the runtime's C++ API. ORT_DISABLE_TELEMETRY=1
// is put in the process environment first, so the runtime keeps no usage
// records (files in the temporary and cache folders, uploads). The first runtime that
// loads serves the process for its whole life; a later call for another path
// still opens that file, so that a missing or broken one fails the same way.
// Loading runs on the thread that starts the mask command, before any
// session exists. Throws korvelin::Error{"OSError", ...}.
void load_onnx_runtime(const std::filesystem::path& library_path);

// One inference session over a token-classification model: exactly the CPU
// execution provider; a thread pool of `threads` threads (the calling one
// among them) that block rather than spin while they wait and keep no
// affinity of their own; the runtime's log silent but for fatal lines. The
// model takes three named int64 inputs of shape [1, n] and gives class scores
// [1, n, L] as its first output.
class InferenceSession {
 public:
  // Loads the runtime (load_onnx_runtime) and then the model. `threads`
  // defaults to the cores the process may use. Throws
  // korvelin::Error{"OSError", ...} for the runtime and
  // korvelin::Error{"OrtException", ...} for the model.
  InferenceSession(const std::filesystem::path& model_path,
                   const std::filesystem::path& runtime_library, unsigned threads = 0);

  // One run over one batch row of n positions (the three inputs of equal
  // length n >= 1). Asks for all outputs and uses the first; returns the class
  // of each position: the index of its highest score, ties to the lowest.
  // Throws korvelin::Error{"OrtException", ...} when the model rejects the
  // inputs or its first output is not a [1, n, L] tensor of floats.
  std::vector<std::size_t> classify(std::span<const std::int64_t> input_ids,
                                    std::span<const std::int64_t> attention_mask,
                                    std::span<const std::int64_t> token_type_ids);

  ~InferenceSession();
  InferenceSession(InferenceSession&&) noexcept;
  InferenceSession& operator=(InferenceSession&&) noexcept;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvelin::detect
