// One chunk of exactly 512 positions classified through
// get_draft_entities_onnx, and, as the reference in the same run, the bare
// session run over that chunk's encoding; then a mix of chunk lengths.
//
// The model bundle is read from the resource directory named by
// KORVELIN_BENCH_RESOURCE_DIR (for example the build folder with the shipped
// benim_modelim); without it, from the lookup-table fixture model.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>
#include <string>

#include "detect/chunking.h"
#include "detect/model_bundle.h"

namespace {

namespace fs = std::filesystem;
using namespace korvelin::detect;

fs::path fixture_resource_dir() {
  std::string pattern = (fs::temp_directory_path() / "korvelin-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  const fs::path root = pattern;
  const fs::path models = fs::path(KORVELIN_SOURCE_DIR) / "tests/fixtures/models/tiny";
  fs::create_directories(root / kModelFolderName);
  for (const char* name : {"tokenizer.json", "model_merged.onnx", "config.json"}) {
    fs::copy_file(models / name, root / kModelFolderName / name);
  }
  fs::create_symlink(fs::path(KORVELIN_BINARY_DIR) / onnx_runtime_library_name(),
                     root / onnx_runtime_library_name());
  return root;
}

struct Setup {
  fs::path temporary;
  std::unique_ptr<ModelBundle> bundle;
  std::u32string text;  // one paragraph that encodes to 512 positions
  Encoding encoding;

  Setup() {
    const char* named = std::getenv("KORVELIN_BENCH_RESOURCE_DIR");
    fs::path resource_dir;
    if (named != nullptr && *named != '\0') {
      resource_dir = named;
    } else {
      temporary = fixture_resource_dir();
      resource_dir = temporary;
    }
    bundle = std::make_unique<ModelBundle>(load_model_bundle(resource_dir));
    const std::u32string words[] = {U"Ali",  U"Veli",    U"ile",          U"Ankara'da",
                                    U"Acme", U"Holding", U"toplantısına", U"katıldı,",
                                    U"Ayşe", U"Yıldız",  U"İzmir'den",    U"geldi."};
    for (std::size_t i = 0;; ++i) {
      std::u32string longer = text + (text.empty() ? U"" : U" ") + words[i % std::size(words)];
      Encoding e = bundle->tokenizer.encode(longer + U"\n", true);
      if (e.ids.size() > kMaxPositions)
        break;
      text = std::move(longer);
      encoding = std::move(e);
    }
  }
  ~Setup() {
    if (!temporary.empty()) {
      std::error_code ignored;
      fs::remove_all(temporary, ignored);
    }
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_DraftEntities512(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    benchmark::DoNotOptimize(get_draft_entities_onnx(s.text, s.bundle->session, s.bundle->tokenizer,
                                                     s.bundle->id2label));
  }
  state.counters["positions"] = static_cast<double>(s.encoding.ids.size());
}
BENCHMARK(BM_DraftEntities512)->Unit(benchmark::kMillisecond);

void BM_SessionRun512Reference(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        s.bundle->session.classify(s.encoding.ids, s.encoding.attention_mask, s.encoding.type_ids));
  }
  state.counters["positions"] = static_cast<double>(s.encoding.ids.size());
}
BENCHMARK(BM_SessionRun512Reference)->Unit(benchmark::kMillisecond);

// Chunks end at paragraph ends, so most are shorter than 512 positions (the
// evaluation documents' chunks hold 40 to 487, 295 on average): one session
// run each over the first 64, 128, ..., 448 positions of the encoding and the
// whole of it.
void BM_SessionRunLengthMix(benchmark::State& state) {
  Setup& s = setup();
  const std::span<const std::int64_t> ids(s.encoding.ids), mask(s.encoding.attention_mask),
      types(s.encoding.type_ids);
  for (auto _ : state) {
    for (std::size_t k = 1; k <= 8; ++k) {
      const std::size_t n = std::min(k * 64, ids.size());
      benchmark::DoNotOptimize(
          s.bundle->session.classify(ids.first(n), mask.first(n), types.first(n)));
    }
  }
  state.counters["chunks"] = 8;
}
BENCHMARK(BM_SessionRunLengthMix)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
