#include "masking/restoring.h"

#include <vector>

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace korvelin::masking {
namespace {

TEST(RestoreText, ReplacesCodesInItemOrder) {
  const std::vector<RestoreItem> items = {
      {U"[KISI_001]", U"Ayşe [KISI_002]"}, {U"[KISI_002]", U"Can"}, {U"[KISI_001]", U"ikinci"}};
  EXPECT_EQ(text::encode_utf8(restore_text(U"[KISI_001]'e [KISI_001] [KISI_003]", items)),
            "Ayşe Can'e Ayşe Can [KISI_003]");
}

}  // namespace
}  // namespace korvelin::masking
