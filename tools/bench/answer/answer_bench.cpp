// Restoring a 1 MB AI answer, against the reference of reading and writing
// the same file: read, decode, restore, encode, write atomically, versus
// read, decode, encode, write atomically. The ratio of the two is the figure
// to quote; the machine is shared.
#include <unistd.h>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "masking/answer_restoring.h"
#include "platform/files.h"
#include "text/utf8.h"

namespace {

namespace fs = std::filesystem;
using korvelin::RestoreItem;

const std::vector<std::string> kWords = {
    "dilekçe", "mahkeme", "karar",  "sözleşme",   "ve",     "ile",        "için",  "tarihinde",
    "davacı",  "davalı",  "vekili", "tarafından", "olarak", "başvuru",    "ödeme", "kira",
    "bedeli",  "gün",     "içinde", "tebliğ",     "edildi", "**önemli**", "`not`", "kişi 2"};

struct Fixture {
  fs::path file;
  std::vector<RestoreItem> items;
  // Size of the input file in UTF-8 bytes, used by both benchmarks for their throughput.
  std::size_t bytes = 0;
};

// The first call builds the data and writes the input file; later calls return the same object.
// Both benchmarks call it before their loop, so the building is not timed.
const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture out;
    // The fixed seed repeats the same text from run to run of one build. The standard does not fix
    // how a distribution maps the numbers, so another standard library may give another text.
    std::mt19937 rng(20261221);
    auto pick = [&](std::size_t n) {
      return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    const std::vector<std::string> prefixes = {"KISI", "KURUM_VEYA_ADRES", "TARIH", "EPOSTA"};
    const std::vector<std::string> values = {"Ayşe Kaya",    "Ankara Üniversitesi",
                                             "12 Mart 2024", "ayse@ornek.com",
                                             "THY",          "Mehmet Öztürk"};
    for (const auto& p : prefixes) {
      for (int n = 1; n <= 50; ++n) {
        // Pads the number to three digits: 7 becomes 007 and 50 becomes 050. Four prefixes with 50
        // numbers each give 200 items.
        const std::string code = "[" + p + "_" + (n < 10 ? "00" : "0") + std::to_string(n) + "]";
        const std::string value = values[pick(values.size())] + " " + std::to_string(n);
        out.items.push_back(
            {korvelin::text::decode_utf8(code), korvelin::text::decode_utf8(value)});
      }
    }
    const std::vector<std::string> suffixes = {"", "'e", "'de", "'ın", "'lerden", "'cığım"};
    std::string text;
    while (text.size() < (1u << 20)) {
      for (int w = 0; w < 12; ++w)
        text += kWords[pick(kWords.size())] + (pick(10) == 0 ? "\n" : " ");
      const std::string& p = prefixes[pick(prefixes.size())];
      // Items exist for 1 to 50 only, so 51 to 60, about one code in six, have no value to
      // restore.
      const std::string n = std::to_string(1 + pick(60));  // some codes are unknown
      // Writes the code in one of four spellings. For KISI and 7 these are [KISI_7], KISI_7,
      // \[KISI\_007\] and **[KISI-7]**, none of which equals the stored mask [KISI_007], so a
      // plain search for the mask would miss them.
      switch (pick(4)) {
        case 0:
          text += "[" + p + "_" + n + "]";
          break;
        case 1:
          text += p + "_" + n;
          break;
        case 2:
          text += "\\[" + p + "\\_00" + n + "\\]";
          break;
        default:
          text += "**[" + p + "-" + n + "]**";
          break;
      }
      text += suffixes[pick(suffixes.size())] + " ";
    }
    out.bytes = text.size();
    // The process id in the name keeps two runs at the same time from sharing a file.
    out.file =
        fs::temp_directory_path() / ("korvelin-answer-bench-" + std::to_string(::getpid()) + ".md");
    korvelin::platform::write_file_atomically(out.file, text);
    return out;
  }();
  return f;
}

fs::path output_path() {
  // Puts the output beside the input. Both benchmarks write to this one path, so after the first
  // write each further one replaces an existing file.
  return fixture().file.parent_path() / (fixture().file.stem().string() + "_geri_yuklenmis.md");
}

void BM_ReadAndWrite(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    const std::u32string text = korvelin::text::decode_utf8(korvelin::platform::read_file(f.file));
    korvelin::platform::write_file_atomically(output_path(), korvelin::text::encode_utf8(text));
  }
  // Both benchmarks count the input size, so their rates stay comparable although restoring
  // changes the length of the output.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_RestoreAnswerFile(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    const std::u32string text = korvelin::text::decode_utf8(korvelin::platform::read_file(f.file));
    const auto restored = korvelin::masking::restore_answer(text, f.items);
    korvelin::platform::write_file_atomically(output_path(),
                                              korvelin::text::encode_utf8(restored.text));
    // Keeps the compiler from dropping the count, which nothing else here reads.
    benchmark::DoNotOptimize(restored.restored_codes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

BENCHMARK(BM_ReadAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreAnswerFile)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN() so that the two files can be removed after the last
// benchmark. The error_code overloads do not throw, and a file that is not there is no error.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove(fixture().file, ec);
  fs::remove(output_path(), ec);
  return 0;
}
