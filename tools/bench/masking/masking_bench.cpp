// Mask application on a 1 MB text with 2,000 aliases, most of them absent:
// the shortcut that leaves out the pass of an alias that does not occur,
// against running every pair's pattern over the text. Both must agree.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "masking/mask_application.h"
#include "text/utf8.h"

namespace {

using korvelin::Category;
using korvelin::MetadataDocument;

struct Fixture {
  std::u32string text;
  MetadataDocument document;
};

const std::vector<std::string> kFirst = {"Ahmet", "Ayşe",   "Mehmet",  "Fatma",  "Mustafa", "Emine",
                                         "Ali",   "Hatice", "Hüseyin", "Zeynep", "İsmail",  "Elif",
                                         "Çağla", "Özge",   "Gülşen",  "Ümit"};
const std::vector<std::string> kLast = {"Yılmaz", "Kaya",  "Demir",   "Şahin",  "Çelik", "Yıldız",
                                        "Öztürk", "Aydın", "Özdemir", "Arslan", "Doğan", "Kılıç",
                                        "Aslan",  "Çetin", "Kara",    "Koç"};
const std::vector<std::string> kWords = {
    "dilekçe", "mahkeme", "karar",  "sözleşme",   "ve",     "ile",     "için",     "tarihinde",
    "davacı",  "davalı",  "vekili", "tarafından", "olarak", "başvuru", "ödeme",    "kira",
    "bedeli",  "gün",     "içinde", "tebliğ",     "edildi", "Ankara",  "İstanbul", "adres"};

// Builds the document first and then a text that mentions only its first records, so most patterns
// have nothing to find.
Fixture make_fixture() {
  std::mt19937 rng(20261220);
  auto pick = [&](const std::vector<std::string>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
  };
  // 2,000 aliases over 800 records; the first 20 records (50 aliases) are
  // written into the text, the rest are names that never occur.
  MetadataDocument doc{"BENCH", {}};
  std::vector<std::string> present;
  int aliases = 0;
  // Even records have three aliases and odd ones two, so each pair of records adds five: 400
  // pairs, or 800 records, reach exactly 2,000.
  for (int r = 0; aliases < 2000; ++r) {
    // The record number is part of the first name, so two records that draw the same names still
    // have different aliases.
    const std::string first = pick(kFirst) + std::to_string(r);
    const std::string last = pick(kLast);
    // The forms overlap: in an even record the first name alone is an alias and also lies inside
    // the two longer ones, so the result depends on how overlapping aliases are handled.
    std::vector<std::string> forms = {first + " " + last,
                                      "Sayın " + first + " " + last + std::to_string(r), first};
    if (r % 2 == 1) {
      forms.pop_back();
    }
    korvelin::NumberedRecord rec{Category::kisi, static_cast<std::size_t>(r + 1), {}, {}};
    for (const auto& f : forms) {
      // Holds the total at 2,000 if the number of forms per record changes; with the present
      // figures the last record ends exactly there.
      if (aliases == 2000) {
        break;
      }
      rec.aliases.push_back(korvelin::text::decode_utf8(f));
      ++aliases;
      if (r < 20) {
        present.push_back(f);
      }
    }
    doc.records.push_back(std::move(rec));
  }
  std::string text;
  // The limit counts UTF-8 bytes. Turkish letters such as ş take two, so the decoded text has
  // fewer code points than that.
  while (text.size() < 1'000'000) {
    // About one round in 200 writes a known alias, half of them with a suffix after an apostrophe;
    // the other rounds write a plain word.
    if (std::uniform_int_distribution<int>(0, 199)(rng) == 0) {
      text += pick(present);
      text += std::uniform_int_distribution<int>(0, 1)(rng) ? "'nin " : " ";
    } else {
      text += pick(kWords);
      text += std::uniform_int_distribution<int>(0, 15)(rng) == 0 ? ".\n" : " ";
    }
  }
  return {korvelin::text::decode_utf8(text), doc};
}

const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture fx = make_fixture();
    // Compares both ways once, before the timing starts, since a speed figure means nothing if the
    // results differ. The second condition stops the run when masking left the text unchanged,
    // because two unchanged texts would agree as well.
    const auto fast = korvelin::masking::apply_masking(fx.text, fx.document);
    const auto plain = korvelin::masking::apply_replacements_unfiltered(
        fx.text, korvelin::masking::replacement_list(fx.document));
    if (fast != plain || fast == fx.text) {
      std::fprintf(stderr, "masking results differ (or nothing was masked)\n");
      std::abort();
    }
    return fx;
  }();
  return f;
}

void BM_MaskSkippingAbsentAliases(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    benchmark::DoNotOptimize(korvelin::masking::apply_masking(f.text, f.document));
  }
  state.counters["code_points"] = static_cast<double>(f.text.size());
}

void BM_MaskRunningEveryPair(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    // The replacement list is built inside the timed loop because apply_masking() also starts from
    // the document.
    benchmark::DoNotOptimize(korvelin::masking::apply_replacements_unfiltered(
        f.text, korvelin::masking::replacement_list(f.document)));
  }
}

BENCHMARK(BM_MaskSkippingAbsentAliases)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// A fixed count of two keeps this benchmark short, whereas the one above repeats until it has run
// for at least a second.
BENCHMARK(BM_MaskRunningEveryPair)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
