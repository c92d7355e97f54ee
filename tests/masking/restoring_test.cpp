#include "masking/restoring.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace korvelin::masking {
namespace {

TEST(RestoreText, OnePassOverTheText) {
  const std::vector<RestoreItem> items = {{U"[KISI_001]", U"Ayşe [KISI_002]"},
                                          {U"[KISI_002]", U"Can"},
                                          {U"[KISI_001]", U"ikinci"},
                                          {U"[TARIH_001]", U"12.03.2024"}};
  const struct {
    std::u32string text;
    std::string restored;
    std::vector<std::u32string> unrestored;
  } cases[] = {
      // A value's own code-shaped text is never replaced again; the first
      // item of a code wins.
      {U"[KISI_001]'e [KISI_001] [KISI_002]", "Ayşe [KISI_002]'e Ayşe [KISI_002] Can", {}},
      // Codes without an item stay and are reported once each, in order.
      {U"[KISI_003] [TARIH_001] [KISI_003] [EPOSTA_001]",
       "[KISI_003] 12.03.2024 [KISI_003] [EPOSTA_001]",
       {U"[KISI_003]", U"[EPOSTA_001]"}},
      // Brackets around and inside codes, and text only nearly shaped like
      // one, are copied as they are.
      {U"[[KISI_002]] [KISI_002 [KISI_0020] [KISI_02] [_001] [KISI_002",
       "[Can] [KISI_002 [KISI_0020] [KISI_02] [_001] [KISI_002",
       {U"[KISI_0020]"}},
      {U"", "", {}},
      {U"metin [ ] ] [", "metin [ ] ] [", {}},
  };
  for (const auto& c : cases) {
    const RestoredText r = restore_text(c.text, items);
    EXPECT_EQ(text::encode_utf8(r.text), c.restored) << text::encode_utf8(c.text);
    EXPECT_EQ(r.unrestored, c.unrestored) << text::encode_utf8(c.text);
  }
}

}  // namespace
}  // namespace korvelin::masking
