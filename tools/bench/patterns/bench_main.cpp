// Times the pattern detectors on a UTF-8 file: decoding plus all four detectors, as the mask
// command runs them; then the identifier detectors alone over the same text, given the four
// detectors' spans. Prints one JSON line: {"seconds": best of the runs, "records": n,
// "stage_seconds": best of the runs, "stage_records": n}.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "detect/identifiers.h"
#include "detect/patterns.h"
#include "text/utf8.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
  double best = 1e300;
  std::size_t records = 0;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::u32string text = korvelin::text::decode_utf8(bytes);
    records = korvelin::detect::advanced_regex_parser(text).size();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  const std::u32string text = korvelin::text::decode_utf8(bytes);
  const korvelin::detect::PatternSpans spans = korvelin::detect::find_pattern_spans(text);
  double stage_best = 1e300;
  std::size_t stage_records = 0;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    stage_records = korvelin::detect::find_identifiers(text, spans).size();
    const auto t1 = std::chrono::steady_clock::now();
    stage_best = std::min(stage_best, std::chrono::duration<double>(t1 - t0).count());
  }
  std::printf(
      "{\"seconds\": %.6f, \"records\": %zu, \"stage_seconds\": %.6f, \"stage_records\": "
      "%zu}\n",
      best, records, stage_best, stage_records);
  return 0;
}
