// Encodes a Turkish text chunk by chunk, as the mask command does, with the
// committed fixtures. The text comes from KORVELIN_BENCH_TEXT (run.sh
// writes it); the reference side is reference.js on the same file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "text/utf8.h"
#include "tokenizer/tokenizer.h"

namespace {

using korvelin::tokenizer::Tokenizer;

// Whole lines, fewer than 1500 code points a chunk: the mask command's cut.
std::vector<std::u32string> chunks() {
  const char* path = std::getenv("KORVELIN_BENCH_TEXT");
  if (path == nullptr) {
    std::cerr << "set KORVELIN_BENCH_TEXT to a UTF-8 text file (tools/bench/tokenizer/run.sh)\n";
    std::exit(2);
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::u32string text = korvelin::text::decode_utf8(ss.str());
  std::vector<std::u32string> out;
  std::u32string current;
  std::size_t start = 0;
  // Using <= takes in the piece after the last line feed too; there find fails, end becomes
  // text.size(), and start moves past it, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos)
      end = text.size();
    std::u32string_view line(text.data() + start, end - start);
    // The line feed added below is not counted here: 1000 code points held plus a line of 499 pass
    // and make a chunk of 1500, while a line of 500 starts the next chunk.
    if (current.size() + line.size() < 1500) {
      current.append(line).push_back(U'\n');
    } else {
      // Without this test, a first line of 1500 or more code points would put an empty chunk
      // before it.
      if (!current.empty())
        out.push_back(current);
      // A line over the limit is kept whole; the next line then fails the test above, so the long
      // one stands as its own chunk.
      current.assign(line).push_back(U'\n');
    }
    start = end + 1;
  }
  if (!current.empty())
    out.push_back(current);
  return out;
}

void encode_chunks(benchmark::State& state, const char* fixture) {
  // Static, so the benchmarks below share one reading of the file, made on the first call and
  // outside the timed loop.
  static const std::vector<std::u32string> texts = chunks();
  const Tokenizer tokenizer = Tokenizer::from_file(std::string(KORVELIN_SOURCE_DIR) +
                                                   "/tests/fixtures/tokenizers/" + fixture);
  std::size_t code_points = 0;
  std::size_t bytes = 0;
  for (const auto& t : texts) {
    code_points += t.size();
    bytes += korvelin::text::encode_utf8(t).size();
  }
  std::size_t tokens = 0;
  for (auto _ : state) {
    for (const auto& t : texts) {
      auto e = tokenizer.encode(t);
      tokens += e.ids.size();
      benchmark::DoNotOptimize(e);
    }
  }
  // bytes and code_points cover one pass over the chunks, hence the multiplication; tokens grows
  // with every pass and is divided instead.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * code_points));
  state.counters["tokens"] = static_cast<double>(tokens) / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(encode_chunks, bert_cased, "bert-cased.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode_chunks, bert_uncased, "bert-uncased.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode_chunks, unigram_metaspace, "unigram-metaspace.json")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode_chunks, xlmr_precompiled, "xlmr-precompiled.json")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
