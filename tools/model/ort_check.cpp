// Checks an exported model in ONNX Runtime: reads token ids (one line, blank-separated),
// runs them as [1, n] with the three int64 inputs, writes the scores of the first output
// to stdout, and times repeated runs on one intra-op thread on stderr.
//   ort_check <model.onnx> <ids.txt> [runs]
#include <onnxruntime_cxx_api.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "ort_level.h"

// Wraps the ids and two buffers of the same length, a mask of ones and types of zeros, as input
// tensors, and runs them through one session. The first run gives the printed scores and also
// warms the session up, so the timed runs that follow leave its cost out. Those reuse the same
// inputs and drop their outputs.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: ort_check <model.onnx> <ids.txt> [runs]\n";
    return 2;
  }
  int runs = argc > 3 ? std::atoi(argv[3]) : 0;
  std::vector<int64_t> ids;
  std::ifstream in(argv[2]);
  // Line breaks count as blanks and reading stops at the first token that is no number, so "5 7",
  // a new line and "9" give one sequence with n = 3.
  for (int64_t v; in >> v;)
    ids.push_back(v);
  const int64_t n = static_cast<int64_t>(ids.size());
  std::vector<int64_t> mask(ids.size(), 1), types(ids.size(), 0);

  Ort::Env env(ORT_LOGGING_LEVEL_WARNING, "ort_check");
  Ort::SessionOptions opts;
  opts.SetIntraOpNumThreads(1);
  opts.SetInterOpNumThreads(1);
  // Must precede the session, which takes its options when constructed.
  apply_ort_level(opts);
  Ort::Session session(env, argv[1], opts);
  auto mem = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
  const int64_t shape[2] = {1, n};
  std::vector<Ort::Value> inputs;
  // The tensors borrow the vectors' memory, so ids, mask and types must neither be resized nor
  // destroyed before the last run.
  inputs.push_back(Ort::Value::CreateTensor<int64_t>(mem, ids.data(), ids.size(), shape, 2));
  inputs.push_back(Ort::Value::CreateTensor<int64_t>(mem, mask.data(), mask.size(), shape, 2));
  inputs.push_back(Ort::Value::CreateTensor<int64_t>(mem, types.data(), types.size(), shape, 2));
  const char* in_names[] = {"input_ids", "attention_mask", "token_type_ids"};
  Ort::AllocatorWithDefaultOptions alloc;
  auto out_name = session.GetOutputNameAllocated(0, alloc);
  const char* out_names[] = {out_name.get()};
  auto out = session.Run(Ort::RunOptions{nullptr}, in_names, inputs.data(), 3, out_names, 1);
  auto info = out[0].GetTensorTypeAndShapeInfo();
  auto dims = info.GetShape();
  const float* s = out[0].GetTensorData<float>();
  std::printf("%lld %lld %lld\n", (long long)dims[0], (long long)dims[1], (long long)dims[2]);
  for (size_t i = 0; i < info.GetElementCount(); ++i)
    std::printf("%.6g\n", s[i]);
  std::vector<double> ms;
  for (int r = 0; r < runs; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    session.Run(Ort::RunOptions{nullptr}, in_names, inputs.data(), 3, out_names, 1);
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    // With an even count the median is the upper middle value: 4 runs take index 2.
    std::fprintf(stderr,
                 "n=%lld runs=%d median %.1f ms min %.1f ms max %.1f ms (1 intra-op thread)\n",
                 (long long)n, runs, ms[ms.size() / 2], ms.front(), ms.back());
  }
  return 0;
}
