// Runs an exported model in ONNX Runtime over many chunks: reads one chunk of token ids a
// line (blank-separated), runs each as [1, n] on one intra-op thread, and writes the
// index of the best label of every position, one line a chunk. Lets the evaluation score
// a shipped model_merged.onnx for which no PyTorch checkpoint is at hand.
//   ort_labels <model.onnx> <ids.txt>
#include <onnxruntime_cxx_api.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ort_level.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: ort_labels <model.onnx> <ids.txt>\n";
    return 2;
  }
  Ort::Env env(ORT_LOGGING_LEVEL_WARNING, "ort_labels");
  Ort::SessionOptions opts;
  opts.SetIntraOpNumThreads(1);
  opts.SetInterOpNumThreads(1);
  apply_ort_level(opts);
  Ort::Session session(env, argv[1], opts);
  auto mem = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
  const char* in_names[] = {"input_ids", "attention_mask", "token_type_ids"};
  Ort::AllocatorWithDefaultOptions alloc;
  auto out_name = session.GetOutputNameAllocated(0, alloc);
  const char* out_names[] = {out_name.get()};
  std::ifstream in(argv[2]);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<int64_t> ids;
    std::istringstream ls(line);
    for (int64_t v; ls >> v;)
      ids.push_back(v);
    if (ids.empty()) {
      std::printf("\n");
      continue;
    }
    std::vector<int64_t> mask(ids.size(), 1), types(ids.size(), 0);
    const int64_t shape[2] = {1, static_cast<int64_t>(ids.size())};
    std::vector<Ort::Value> inputs;
    inputs.push_back(Ort::Value::CreateTensor<int64_t>(mem, ids.data(), ids.size(), shape, 2));
    inputs.push_back(Ort::Value::CreateTensor<int64_t>(mem, mask.data(), mask.size(), shape, 2));
    inputs.push_back(Ort::Value::CreateTensor<int64_t>(mem, types.data(), types.size(), shape, 2));
    auto out = session.Run(Ort::RunOptions{nullptr}, in_names, inputs.data(), 3, out_names, 1);
    auto dims = out[0].GetTensorTypeAndShapeInfo().GetShape();
    const float* s = out[0].GetTensorData<float>();
    const int64_t n = dims[1], k = dims[2];
    for (int64_t i = 0; i < n; ++i) {
      int64_t best = 0;
      for (int64_t j = 1; j < k; ++j)
        if (s[i * k + j] > s[i * k + best])
          best = j;
      std::printf(i ? " %lld" : "%lld", static_cast<long long>(best));
    }
    std::printf("\n");
  }
  return 0;
}
