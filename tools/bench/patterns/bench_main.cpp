// Times the pattern detectors on a UTF-8 file: decoding plus all four detectors, as the mask
// command runs them; then the identifier detectors alone over the same text, given the four
// detectors' spans; then each of the four detectors alone over the decoded text (its spans and
// its records). Prints one JSON line: {"seconds": best of the runs, "records": n,
// "stage_seconds": best of the runs, "stage_records": n, "detectors": [{"name", "seconds",
// "records"} in the order e-mail, phone, address, date]}.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
  using Spans = std::vector<korvelin::text::Match>;
  using Detector = Spans (*)(std::u32string_view);
  const struct {
    const char* name;
    Detector find;
    Spans korvelin::detect::PatternSpans::*member;
  } detectors[] = {
      {"email", korvelin::detect::find_email_spans, &korvelin::detect::PatternSpans::email},
      {"phone", korvelin::detect::find_phone_spans, &korvelin::detect::PatternSpans::phone},
      {"address", korvelin::detect::find_address_spans, &korvelin::detect::PatternSpans::address},
      {"date", korvelin::detect::find_date_spans, &korvelin::detect::PatternSpans::date},
  };
  std::string each;
  for (const auto& d : detectors) {
    double d_best = 1e300;
    std::size_t d_records = 0;
    for (int r = 0; r < runs; ++r) {
      const auto t0 = std::chrono::steady_clock::now();
      korvelin::detect::PatternSpans one;
      one.*d.member = d.find(text);
      d_records = korvelin::detect::pattern_records(text, one).size();
      const auto t1 = std::chrono::steady_clock::now();
      d_best = std::min(d_best, std::chrono::duration<double>(t1 - t0).count());
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s{\"name\": \"%s\", \"seconds\": %.6f, \"records\": %zu}",
                  each.empty() ? "" : ", ", d.name, d_best, d_records);
    each += buf;
  }
  std::printf(
      "{\"seconds\": %.6f, \"records\": %zu, \"stage_seconds\": %.6f, \"stage_records\": "
      "%zu, \"detectors\": [%s]}\n",
      best, records, stage_best, stage_records, each.c_str());
  return 0;
}
