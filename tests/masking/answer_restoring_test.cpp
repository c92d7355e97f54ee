/*
 * Checks that restore_answer puts the original values back where an answer mentions their codes,
 * however a code was respelled, and leaves the text around them alone. The table tests share one
 * item list and compare as UTF-8, which keeps failure output readable. Suffixes behind a code are
 * refitted to the value, while codes without a usable value stay and are reported. A random test
 * goes the other way and uses the returned spans to undo each replacement.
 */
#include "masking/answer_restoring.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/random_text.h"
#include "support/utf8.h"

namespace korvelin::masking {
namespace {

using test_support::utf8;

// Built once on the first call and shared by the tests, so changing a value alters the
// expectations of several tables. The values end in different vowels and consonants, which the
// suffix cases depend on.
const std::vector<RestoreItem>& items() {
  static const std::vector<RestoreItem> list = {
      {U"[KISI_001]", U"Ayşe Kaya"},
      {U"[KISI_002]", U"Mehmet"},
      {U"[KURUM_VEYA_ADRES_001]", U"Sivas"},
      {U"[KURUM_VEYA_ADRES_002]", U"Ankara Üniversitesi"},
      {U"[KURUM_VEYA_ADRES_003]", U"THY"},
      {U"[KURUM_VEYA_ADRES_004]", U"ODTÜ"},
      {U"[TARIH_001]", U"12 Mart 2024"},
      {U"[EPOSTA_001]", U"ali_veli@ornek.com"},
      {U"[KISI_003]", U"  "},      // blank: restores nothing
      {U"[KISI_002]", U"ikinci"},  // the first of two with one code wins
  };
  return list;
}

std::string restored(std::u32string_view answer) {
  return utf8(restore_answer(answer, items()).text);
}

struct Case {
  std::u32string answer;
  std::u32string expected;
};

// Taking the array by reference lets N be deduced, so the tables need no length. EXPECT lets the
// remaining rows run after a failure, and the printed answer tells which row it was.
template <std::size_t N>
void expect_restored(const Case (&cases)[N]) {
  for (const auto& c : cases) {
    EXPECT_EQ(restored(c.answer), utf8(c.expected)) << utf8(c.answer);
  }
}

TEST(RestoreAnswer, FindsEveryFormOfACode) {
  // In capitals a blank is enough to join name and number (KİŞİ 1), but bare lower-case forms need
  // an underscore or hyphen: kisi_2 is restored, while "kisi 1 tane" is ordinary Turkish and
  // stays. One line break inside a code is tolerated, an empty line is not.
  const Case cases[] = {
      {U"[KISI_001]", U"Ayşe Kaya"},
      {U"KISI_001 geldi", U"Ayşe Kaya geldi"},
      {U"[KISI_1] [KISI_0001] [KISI_01]", U"Ayşe Kaya Ayşe Kaya Ayşe Kaya"},
      {U"[KISI-001], [KISI 001]; KISI-1.", U"Ayşe Kaya, Ayşe Kaya; Ayşe Kaya."},
      {U"[kisi_001] ve kisi_2", U"Ayşe Kaya ve Mehmet"},
      {U"[KİŞİ_001] [Kişi_002] KİŞİ 1", U"Ayşe Kaya Mehmet Ayşe Kaya"},
      {U"\\[KISI\\_001\\] ve KISI\\_002", U"Ayşe Kaya ve Mehmet"},
      {U"**[KISI_001]** *KISI_002* `[KISI_001]` _KISI_002_",
       U"**Ayşe Kaya** *Mehmet* `Ayşe Kaya` _Mehmet_"},
      {U"[KISI_\n001] ile [KURUM_VEYA_\nADRES_001]", U"Ayşe Kaya ile Sivas"},
      {U"[KURUM VEYA ADRES 1] ve kurum-veya-adres-2", U"Sivas ve Ankara Üniversitesi"},
      {U"[KURUM_VEYA_ADRES\n_001]", U"Sivas"},
      {U"(KISI_001)", U"(Ayşe Kaya)"},
      {U"| [KISI_001] | [TARIH_001] |\n|---|---|", U"| Ayşe Kaya | 12 Mart 2024 |\n|---|---|"},
      // look-alikes stay
      {U"KISIM_1 ve AKISI_001 ve KISI_001A", U"KISIM_1 ve AKISI_001 ve KISI_001A"},
      {U"[KISI_001A] [KISI_]", U"[KISI_001A] [KISI_]"},
      {U"her kişi 2 gün, kisi 1 tane", U"her kişi 2 gün, kisi 1 tane"},
      {U"KISI_1.5 ve KISI_001_2 ve x_KISI_001", U"KISI_1.5 ve KISI_001_2 ve x_KISI_001"},
      {U"[KISI_\n\n001]", U"[KISI_\n\n001]"},
      // a code of the document without a value stays
      {U"[KISI_003] [KISI_009]", U"[KISI_003] [KISI_009]"},
  };
  expect_restored(cases);
}

TEST(RestoreAnswer, SuffixesFollowTheValue) {
  // The suffix is refitted to the sound of the value: 'de behind Sivas becomes 'ta, and 'e behind
  // Ayşe Kaya becomes 'ya. The apostrophe keeps its written shape, straight or curly, and closing
  // asterisks may stand between code and suffix.
  const Case cases[] = {
      {U"[KISI_001]'e [TARIH_001] tarihli ihtarnameyi [KURUM_VEYA_ADRES_002] adına gönderin.",
       U"Ayşe Kaya'ya 12 Mart 2024 tarihli ihtarnameyi Ankara Üniversitesi adına gönderin."},
      {U"[KURUM_VEYA_ADRES_001]'de, KISI_002'ın evinde", U"Sivas'ta, Mehmet'in evinde"},
      {U"[KURUM_VEYA_ADRES_003]'e ve [KURUM_VEYA_ADRES_004]'da", U"THY'ye ve ODTÜ'de"},
      {U"[KURUM_VEYA_ADRES_002]'e ve [KURUM_VEYA_ADRES_002]'de",
       U"Ankara Üniversitesi'ne ve Ankara Üniversitesi'nde"},
      {U"**[KISI_001]**'in ve [KISI_001]’e", U"**Ayşe Kaya**'nın ve Ayşe Kaya’ya"},
      {U"[TARIH_001]'de [KISI_001]'lerden", U"12 Mart 2024'te Ayşe Kaya'lardan"},
      // unknown suffixes and missing apostrophes are kept as written
      {U"[KISI_001]'cığım [KISI_001]e [KISI_001]' ve", U"Ayşe Kaya'cığım Ayşe Kayae Ayşe Kaya' ve"},
      // an unknown code keeps its own suffix
      {U"[KISI_009]'e", U"[KISI_009]'e"},
  };
  expect_restored(cases);
}

TEST(RestoreAnswer, CountsCodesEntitiesAndUnknownCodes) {
  const auto r = restore_answer(
      U"[KISI_001] KISI_1 [KISI_002] [KISI_009] kisi_9 [KISI_003] [ZZZ_001] [TELEFON_004]",
      items());
  // [KISI_001], KISI_1 and [KISI_002] are three replaced codes but only two entities, since the
  // first two name the same person.
  EXPECT_EQ(r.restored_codes, 3u);
  EXPECT_EQ(r.restored_entities, 2u);
  std::vector<std::string> unknown;
  for (const auto& code : r.unknown_codes)
    unknown.push_back(utf8(code));
  // Unknown codes come in order of first appearance and without repeats, so kisi_9 adds nothing
  // after [KISI_009]. [KISI_003] is among them because its value is blank.
  EXPECT_EQ(unknown,
            (std::vector<std::string>{"[KISI_009]", "[KISI_003]", "[ZZZ_001]", "[TELEFON_004]"}));
}

TEST(RestoreAnswer, NothingToRestoreGivesTheAnswerBack) {
  const std::u32string answer = U"Metin [KISI_001]'e\r\n ve sonu\n";
  // With no items, the suffix behind the code and the \r\n must come through unchanged too.
  EXPECT_EQ(restore_answer(answer, {}).text, answer);
  EXPECT_EQ(restore_answer(U"", items()).text, U"");
}

// Random answers: filler text around codes written in any tolerated form.
// Putting each code back where its value was inserted gives the answer with
// every code written canonically; so nothing outside the codes changed.
TEST(RestoreAnswer, RemovingTheValuesGivesTheNormalisedAnswer) {
  struct Form {
    std::u32string written;
    std::u32string canonical;
  };
  // Each form must name an item that has a value; one without would stay in the text and break the
  // count of 8 below.
  const std::vector<Form> forms = {
      {U"[KISI_001]", U"[KISI_001]"},
      {U"KISI_1", U"[KISI_001]"},
      {U"[kişi-0001]", U"[KISI_001]"},
      {U"\\[KISI\\_002\\]", U"[KISI_002]"},
      {U"[KURUM VEYA\nADRES 2]", U"[KURUM_VEYA_ADRES_002]"},
      {U"KURUM_VEYA_ADRES_003", U"[KURUM_VEYA_ADRES_003]"},
      {U"[TARIH_\n1]", U"[TARIH_001]"},
      {U"eposta_001", U"[EPOSTA_001]"},
  };
  const std::u32string filler =
      U"abcçdefgğhıijlmnoöprsştuüvyz ABCÇDEFĞHIİJLMNOÖPRSŞTUÜVYZ 0123456789*_`[]\\\n.,;:!?-|#>\r";
  // The fixed seed makes a failing round come back on the next run.
  std::mt19937 rng(20261221);
  std::uniform_int_distribution<std::size_t> pick(0, forms.size() - 1);
  for (int round = 0; round < 300; ++round) {
    std::u32string answer;
    std::u32string normalised;
    for (int piece = 0; piece < 8; ++piece) {
      const std::u32string text = test_support::random_text(rng, filler, 0, 12);
      const Form& form = forms[pick(rng)];
      // The bars and blanks keep filler from touching a code. A letter right behind KISI_1 would
      // turn it into a look-alike that is not restored.
      answer += text + U" | " + form.written + U" | ";
      normalised += text + U" | " + form.canonical + U" | ";
    }
    const AnswerRestoration r = restore_answer(answer, items());
    std::u32string back = r.text;
    // Works from the last span to the first, because begin and end are positions in r.text and a
    // replacement of another length would shift the spans behind it.
    for (auto span = r.spans.rbegin(); span != r.spans.rend(); ++span)
      back.replace(span->begin, span->end - span->begin, span->mask);
    ASSERT_EQ(utf8(back), utf8(normalised)) << utf8(answer);
    EXPECT_EQ(r.restored_codes, 8u);
  }
}

}  // namespace
}  // namespace korvelin::masking
