// Restoring the text of a masked document: the one pass of restore_text
// against the item-by-item method it replaced (every item's code replaced
// over the whole running text in turn, so the work grows with codes × text
// length), on the same generated masked text of 15, 150 and 1500 pages
// (about 0.07, 0.7 and 7 MB). Where no value holds a code, the two give the
// same text; the benchmark checks that before it measures.
//
// The masked text: every page mentions four persons and a firm that occur
// throughout, and its own address, e-mail address, two phone numbers and a
// date, so the number of codes grows with the document (about 4,900 at
// 1500 pages).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "masking/restoring.h"

namespace {

using korvelin::RestoreItem;

std::u32string ascii(const std::string& s) {
  return std::u32string(s.begin(), s.end());
}

std::u32string code(const std::string& category, long n) {
  std::string digits = std::to_string(n);
  while (digits.size() < 3)
    digits.insert(digits.begin(), '0');
  return ascii("[" + category + "_" + digits + "]");
}

struct Masked {
  std::u32string text;
  std::vector<RestoreItem> items;
};

Masked masked_document(long pages) {
  Masked m;
  std::map<std::u32string, std::u32string> values;
  const auto use = [&](const std::u32string& c, const std::u32string& value) {
    values.emplace(c, value);
    return c;
  };
  for (long p = 1; p <= pages; ++p) {
    const std::u32string address =
        use(code("KURUM_VEYA_ADRES", 2 + p), U"Gül Sok. No: " + ascii(std::to_string(p)));
    const std::u32string mail =
        use(code("EPOSTA", p), U"kisi" + ascii(std::to_string(p)) + U"@ornek.com.tr");
    const std::u32string phone =
        use(code("TELEFON", 1 + p % 1000), U"0532 " + ascii(std::to_string(p % 1000)) + U" 45 67");
    const std::u32string phone2 = use(code("TELEFON", 1001 + p % 100),
                                      U"+90 544 765 " + ascii(std::to_string(p % 100)) + U" 21");
    const std::u32string date =
        use(code("TARIH", 1 + p % 336), ascii(std::to_string(1 + p % 28)) + U".05.2024");
    for (int i = 0; i < 10; ++i) {
      m.text += U"Madde " + ascii(std::to_string(p)) + U": Kiracı " +
                use(code("KISI", 1), U"Ayşe Yıldız") + U" ile " +
                use(code("KURUM_VEYA_ADRES", 1), U"Acme Holding") + U" arasında " + date +
                U" tarihinde imzalanan sözleşme uyarınca\n";
      m.text += use(code("KISI", 2), U"Ali Veli") + U" adresi " + address +
                U" olarak kaydedilmiştir ve bu adres değişirse bildirilir.\n";
      m.text += U"İletişim: " + mail + U", " + phone + U" ve " + phone2 + U" numaralarıdır.\n";
      m.text += use(code("KISI", 3), U"Mehmet") + U" " +
                use(code("KURUM_VEYA_ADRES", 2), U"İzmir") +
                U"'de yaşar; kira bedelini her ayın beşinci günü öder ve makbuzunu\n";
      m.text += U"saklar. Taraflar bu maddeyi okuyup anladıklarını kabul ederler.\n";
    }
  }
  for (auto& [c, value] : values)
    m.items.push_back({c, value});
  return m;
}

// The method that restore_text replaced.
std::u32string item_by_item(std::u32string_view input, const std::vector<RestoreItem>& items) {
  std::u32string text(input);
  for (const auto& item : items) {
    std::u32string out;
    std::size_t last = 0;
    for (std::size_t pos = text.find(item.mask); pos != std::u32string::npos;
         pos = text.find(item.mask, last)) {
      out.append(text, last, pos - last);
      out += item.value;
      last = pos + item.mask.size();
    }
    if (last == 0)
      continue;
    out.append(text, last);
    text = std::move(out);
  }
  return text;
}

const Masked& fixture(long pages) {
  static std::map<long, Masked> made;
  auto it = made.find(pages);
  if (it == made.end())
    it = made.emplace(pages, masked_document(pages)).first;
  return it->second;
}

void report(benchmark::State& state, const Masked& m) {
  state.counters["text_MB"] = static_cast<double>(m.text.size()) / 1e6;
  state.counters["codes"] = static_cast<double>(m.items.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(m.text.size()));
}

void BM_OnePass(benchmark::State& state) {
  const Masked& m = fixture(state.range(0));
  const auto first = korvelin::masking::restore_text(m.text, m.items);
  if (first.text != item_by_item(m.text, m.items) || !first.unrestored.empty()) {
    state.SkipWithError("the two methods disagree");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(korvelin::masking::restore_text(m.text, m.items));
  report(state, m);
}

void BM_ItemByItem(benchmark::State& state) {
  const Masked& m = fixture(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(item_by_item(m.text, m.items));
  report(state, m);
}

BENCHMARK(BM_OnePass)->Arg(15)->Arg(150)->Arg(1500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemByItem)
    ->Arg(15)
    ->Arg(150)
    ->Arg(1500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
