#pragma once
// The generated Turkish contract that the pipeline benchmarks mask: about 50
// lines a page; the people, firm and places are the same throughout, while
// every page has its own e-mail address, phone numbers, street number and
// date, so the number of distinct entities grows with the document.
#include <cstddef>
#include <string>

namespace korvelin::bench {

inline std::u32string number(long n, int width) {
  std::string s = std::to_string(n);
  while (static_cast<int>(s.size()) < width)
    s.insert(s.begin(), '0');
  return std::u32string(s.begin(), s.end());
}

inline std::u32string page_text(long p) {
  std::u32string t;
  for (int i = 0; i < 10; ++i) {
    t += U"Madde " + number(p, 1) + U"." + number(i + 1, 1) +
         U": Kiracı Ayşe Yıldız ile Acme Holding arasında " + number(1 + p % 28, 2) + U"." +
         number(1 + p % 12, 2) + U".2024 tarihinde imzalanan sözleşme uyarınca\n";
    t += U"Ali Veli'nin Ankara'daki adresi Gül Sok. No: " + number(p, 1) +
         U" olarak kaydedilmiştir ve bu adres değişirse bildirilir.\n";
    t += U"İletişim: kisi" + number(p, 1) + U"@ornek.com.tr, 0532 " + number(p % 1000, 3) +
         U" 45 67 ve +90 544 765 " + number(p % 100, 2) + U" 21 numaralarıdır.\n";
    t += U"Mehmet İzmir'de yaşar; kira bedelini her ayın beşinci günü öder ve makbuzunu\n";
    t += U"saklar. Taraflar bu maddeyi okuyup anladıklarını kabul ederler.\n";
  }
  return t;
}

inline std::u32string document_text(long pages) {
  std::u32string text;
  for (long p = 1; p <= pages; ++p)
    text += page_text(p);
  return text;
}

}  // namespace korvelin::bench
