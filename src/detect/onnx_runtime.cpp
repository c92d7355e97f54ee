#include "detect/onnx_runtime.h"

#include <onnxruntime_cxx_api.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/error.h"
#include "platform/process.h"
#include "platform/utf8_path.h"

#if defined(__SANITIZE_ADDRESS__)
// The runtime keeps a few small allocations of its own until exit; they are
// not ours to free, and the leak checker would fail every sanitized run that
// loads it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libonnxruntime.so\n";
}
#endif

namespace korvelin::detect {
namespace {

using GetApiBaseFn = const OrtApiBase* (*)();

// The runtime that serves the process. Never unloaded: the runtime's own
// threads and statics outlive any session, and unloading it at exit is a
// known source of crashes.
const OrtApi* loaded_api = nullptr;

std::string load_failure_text(const std::filesystem::path& path) {
  return "ONNX Runtime could not be loaded from " + platform::utf8_of(path);
}

[[noreturn]] void throw_load_failure(const std::filesystem::path& path, const std::string& why) {
  throw Error(ErrorKind::os_error, load_failure_text(path) + ": " + why);
}

}  // namespace

std::filesystem::path onnx_runtime_library_name() {
#ifdef _WIN32
  return "onnxruntime.dll";
#else
  return "libonnxruntime.so.1";
#endif
}

bool prepare_onnx_runtime_environment() {
  // The runtime keeps usage records of its own (a log file in the temporary
  // folder, a database under the user's cache folder, uploads) unless this
  // variable is set when it starts: nothing about the user's documents may
  // leave our outputs. It is read at load, so it is set before.
  return platform::set_env("ORT_DISABLE_TELEMETRY", "1");
}

void load_onnx_runtime(const std::filesystem::path& library_path) {
  const std::filesystem::path path = std::filesystem::absolute(library_path);
  if (!prepare_onnx_runtime_environment())
    throw_load_failure(path, "cannot set ORT_DISABLE_TELEMETRY in the environment");
  // A library that does not serve is unloaded again on every way out.
  platform::Library library;
  try {
    library = platform::open_library_file(path);
  } catch (const Error&) {
    std::throw_with_nested(Error(ErrorKind::os_error, load_failure_text(path)));
  }
  if (loaded_api != nullptr) {
    // One runtime a process: the C++ API has a single global table, and
    // sessions of the first runtime may still be alive.
    return;
  }
  auto get_api_base = reinterpret_cast<GetApiBaseFn>(library.symbol("OrtGetApiBase"));
  if (get_api_base == nullptr)
    throw_load_failure(path, "the library has no OrtGetApiBase");
  const OrtApiBase* base = get_api_base();
  const OrtApi* api = base != nullptr ? base->GetApi(ORT_API_VERSION) : nullptr;
  if (api == nullptr) {
    const char* version = base != nullptr ? base->GetVersionString() : nullptr;
    throw_load_failure(path, "runtime version " + std::string(version ? version : "unknown") +
                                 " does not provide API version " +
                                 std::to_string(ORT_API_VERSION));
  }
  Ort::InitApi(api);
  library.keep();
  loaded_api = api;
}

// The runtime's own log goes to standard error, which belongs to the console
// format of the boxes: only fatal lines may pass (its failures reach us as
// exceptions all the same).
namespace {

constexpr OrtLoggingLevel kRuntimeLogLevel = ORT_LOGGING_LEVEL_FATAL;

Ort::Env quiet_env() {
  Ort::Env env{kRuntimeLogLevel, "korvelin"};
  // The telemetry channel of other platforms (Windows' event tracing).
  env.DisableTelemetryEvents();
  return env;
}

}  // namespace

struct InferenceSession::Impl {
  Ort::Env env = quiet_env();
  Ort::Session session{nullptr};
  Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(OrtDeviceAllocator, OrtMemTypeDefault);
  std::vector<std::string> output_names;
};

namespace {

template <typename Score>
std::vector<std::size_t> argmax_rows(const Score* scores, std::size_t rows, std::size_t labels) {
  std::vector<std::size_t> classes(rows, 0);
  for (std::size_t row = 0; row < rows; ++row) {
    const Score* first = scores + row * labels;
    std::size_t best = 0;
    // Strictly greater: among equal highest scores the lowest index wins.
    for (std::size_t label = 1; label < labels; ++label) {
      if (first[label] > first[best])
        best = label;
    }
    classes[row] = best;
  }
  return classes;
}

std::string shape_text(const std::vector<std::int64_t>& shape) {
  std::string out = "[";
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (i > 0)
      out += ", ";
    out += std::to_string(shape[i]);
  }
  return out + "]";
}

}  // namespace

namespace {

Ort::SessionOptions polite_session_options(unsigned threads) {
  // Default options register the CPU execution provider and no other.
  Ort::SessionOptions options;
  // Without a count the runtime sizes its pool from the whole machine, pins
  // each thread to a core of its choosing (which fails, noisily, inside a
  // cpuset) and lets the threads spin while they wait: every core busy for
  // no gain. The pool gets the cores this process may use, the calling
  // thread among them; the runtime then sets no affinity of its own.
  options.SetIntraOpNumThreads(static_cast<int>(threads));
  options.SetInterOpNumThreads(1);
  options.AddConfigEntry("session.intra_op.allow_spinning", "0");
  options.AddConfigEntry("session.inter_op.allow_spinning", "0");
  options.SetLogSeverityLevel(kRuntimeLogLevel);
  return options;
}

}  // namespace

InferenceSession::InferenceSession(const std::filesystem::path& model_path,
                                   const std::filesystem::path& runtime_library, unsigned threads) {
  load_onnx_runtime(runtime_library);
  try {
    auto impl = std::make_unique<Impl>();
    Ort::SessionOptions options =
        polite_session_options(threads > 0 ? threads : platform::usable_cores());
    impl->session = Ort::Session(impl->env, model_path.c_str(), options);
    Ort::AllocatorWithDefaultOptions allocator;
    const std::size_t outputs = impl->session.GetOutputCount();
    for (std::size_t i = 0; i < outputs; ++i) {
      impl->output_names.emplace_back(impl->session.GetOutputNameAllocated(i, allocator).get());
    }
    if (impl->output_names.empty())
      throw Error(ErrorKind::ort, "the model has no outputs");
    impl_ = std::move(impl);
  } catch (const Ort::Exception& e) {
    throw Error(ErrorKind::ort, e.what());
  }
}

InferenceSession::~InferenceSession() = default;
InferenceSession::InferenceSession(InferenceSession&&) noexcept = default;
InferenceSession& InferenceSession::operator=(InferenceSession&&) noexcept = default;

std::vector<std::size_t> InferenceSession::classify(std::span<const std::int64_t> input_ids,
                                                    std::span<const std::int64_t> attention_mask,
                                                    std::span<const std::int64_t> token_type_ids) {
  const std::size_t n = input_ids.size();
  if (n == 0 || attention_mask.size() != n || token_type_ids.size() != n) {
    throw Error(ErrorKind::ort,
                "the three model inputs must hold the same number (>= 1) of "
                "positions");
  }
  try {
    const std::array<std::int64_t, 2> shape{1, static_cast<std::int64_t>(n)};
    auto tensor = [&](std::span<const std::int64_t> values) {
      // The runtime only reads inputs; its API takes a mutable pointer.
      return Ort::Value::CreateTensor<std::int64_t>(impl_->memory,
                                                    const_cast<std::int64_t*>(values.data()),
                                                    values.size(), shape.data(), shape.size());
    };
    std::array<Ort::Value, 3> inputs{tensor(input_ids), tensor(attention_mask),
                                     tensor(token_type_ids)};
    const std::array<const char*, 3> input_names{"input_ids", "attention_mask", "token_type_ids"};
    std::vector<const char*> output_names;
    for (const std::string& name : impl_->output_names)
      output_names.push_back(name.c_str());

    std::vector<Ort::Value> outputs =
        impl_->session.Run(Ort::RunOptions{nullptr}, input_names.data(), inputs.data(),
                           inputs.size(), output_names.data(), output_names.size());
    Ort::Value& scores = outputs.at(0);
    if (!scores.IsTensor())
      throw Error(ErrorKind::ort, "the model's first output is no tensor");
    const auto info = scores.GetTensorTypeAndShapeInfo();
    const std::vector<std::int64_t> dims = info.GetShape();
    if (dims.size() != 3 || dims[0] != 1 || dims[1] != static_cast<std::int64_t>(n) ||
        dims[2] < 1) {
      throw Error(ErrorKind::ort, "the model's first output has shape " + shape_text(dims) +
                                      ", expected [1, " + std::to_string(n) + ", labels]");
    }
    const auto labels = static_cast<std::size_t>(dims[2]);
    switch (info.GetElementType()) {
      case ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT:
        return argmax_rows(scores.GetTensorData<float>(), n, labels);
      case ONNX_TENSOR_ELEMENT_DATA_TYPE_DOUBLE:
        return argmax_rows(scores.GetTensorData<double>(), n, labels);
      default:
        throw Error(ErrorKind::ort,
                    "the model's first output holds neither float nor double "
                    "scores");
    }
  } catch (const Ort::Exception& e) {
    throw Error(ErrorKind::ort, e.what());
  }
}

}  // namespace korvelin::detect
