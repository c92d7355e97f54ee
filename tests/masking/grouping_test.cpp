/*
 * Checks how detected texts become groups of aliases under one canonical value. clean_entity_text
 * first cuts titles and suffixes from a draft; group_entities then joins drafts by rules that
 * differ by category: name forms for persons, whole-word containment for organisations and places,
 * digits for phones, and the cleaned or normalised value for the rest. The helpers reduce the
 * result to canonical values with their aliases, as UTF-8 and in output order, so most comparisons
 * also fix the order of groups and aliases.
 */
#include "masking/grouping.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace korvelin::masking {
namespace {

std::string u8(std::u32string_view s) {
  return text::encode_utf8(s);
}

// The titles field only decides whether words such as Bey or Hoca are cut out. The suffix behind
// an apostrophe is cut under both rules.
struct CleanCase {
  std::u32string input;
  TitleRule titles;
  std::u32string expected;
};

TEST(CleanEntityText, TitlesSuffixesAndBareTitles) {
  // In "Prof.Dr." the first title is followed by a word character and goes, but the text ends
  // behind "Dr.", where there is no word boundary, so that one stays. In "Ahmet'nün" the suffix
  // run takes the apostrophe and the n and stops before ü, which leaves "Ahmetün"; in "Ahmet'ün"
  // the run would be empty, so the apostrophe stays too. A result can be empty or a single blank,
  // and callers have to expect both.
  const std::vector<CleanCase> cases = {
      // The blank after the dot blocks the boundary, so "Dr. " stays.
      {U"Dr. Ahmet Yılmaz", TitleRule::remove, U"Dr. Ahmet Yılmaz"},
      {U"Dr.Ahmet Yılmaz", TitleRule::remove, U"Ahmet Yılmaz"},
      {U"Prof.Dr.", TitleRule::remove, U"Dr."},
      {U"Ayşe HANIM", TitleRule::remove, U"Ayşe"},
      {U"Ayşe hanim", TitleRule::remove, U"Ayşe"},
      {U"Ayşe HANİM", TitleRule::remove, U"Ayşe"},
      {U"Sayın Ayşe Kaya", TitleRule::remove, U"Ayşe Kaya"},
      {U"Mehmet Beyefendi", TitleRule::remove, U"Mehmet Beyefendi"},
      {U"Hocam Ali", TitleRule::remove, U"Hocam Ali"},
      // Suffix run: a-z caselessly (İ and ı too), stopping before ç ğ ö ş ü.
      {U"Ahmet Yılmaz'ın", TitleRule::remove, U"Ahmet Yılmaz"},
      {U"Ahmet Yılmaz’ın", TitleRule::remove, U"Ahmet Yılmaz"},
      {U"Ahmet Yılmaz 'ın", TitleRule::remove, U"Ahmet Yılmaz"},
      {U"Ahmet'İN", TitleRule::remove, U"Ahmet"},
      {U"Ahmet'ün", TitleRule::remove, U"Ahmet'ün"},
      {U"Ahmet'nün", TitleRule::remove, U"Ahmetün"},
      {U"Ahmet'şen", TitleRule::remove, U"Ahmet'şen"},
      {U"O'Brien", TitleRule::remove, U"O"},
      // Nothing left after stripping: the unstripped remainder.
      {U"Sayın", TitleRule::remove, U""},
      {U"Bey'in", TitleRule::remove, U""},
      {U"Bey Hanım", TitleRule::remove, U" "},
      // Outside person names the titles are part of the value.
      {U"ali.bey@x.com", TitleRule::keep, U"ali.bey@x.com"},
      {U"ali.bey@x.com", TitleRule::remove, U"ali.@x.com"},
      {U"hoca@firma.com", TitleRule::keep, U"hoca@firma.com"},
      {U"Mah. Hoca Sok. No: 5", TitleRule::keep, U"Mah. Hoca Sok. No: 5"},
      {U"Hoca Ahmet Yesevi Vakfı'na", TitleRule::keep, U"Hoca Ahmet Yesevi Vakfı"},
      {U"12.03.2024'te", TitleRule::keep, U"12.03.2024"},
      {U"0532 123 45 67", TitleRule::keep, U"0532 123 45 67"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(u8(clean_entity_text(c.input, c.titles)), u8(c.expected)) << u8(c.input);
  }
}

// Leaves the phone setting at its default. The test that compares both settings calls
// group_entities itself.
GroupedEntities group(const DraftEntities& drafts) {
  return group_entities(drafts);
}

DraftEntity person(std::u32string t) {
  return {std::move(t), U"KISI"};
}

using Groups = std::vector<std::pair<std::string, std::vector<std::string>>>;

// canonical value -> aliases of the groups of `category`, in order.
Groups groups_of(const GroupedEntities& g, Category category) {
  Groups out;
  // Keeps the order of g and of each alias list, so comparing two Groups with == fails on a wrong
  // order as well as on wrong members.
  for (const auto& rec : g) {
    if (rec.category == category) {
      std::vector<std::string> aliases;
      for (const auto& alias : rec.aliases) {
        aliases.push_back(u8(alias));
      }
      out.emplace_back(u8(rec.canonical_value), std::move(aliases));
    }
  }
  return out;
}

Groups persons_of(const GroupedEntities& g) {
  return groups_of(g, Category::kisi);
}

Groups orgs_of(const GroupedEntities& g) {
  return groups_of(g, Category::kurum_veya_adres);
}

// The name is printed when a row fails, so it should state the rule that the row stands for.
struct PersonCase {
  const char* name;
  DraftEntities drafts;
  Groups expected;
};

TEST(Grouping, PersonPasses) {
  // The order of the drafts matters in these rows. A short form joins the earliest group that
  // fits: with Ahmet Demir drafted before Ahmet Yılmaz, a lone Ahmet goes to Demir. Aliases keep
  // the written text in draft order, and root forms follow at the end, so Ahmet Yılmaz'ın and
  // Ahmet Yılmaz’a are followed by Ahmet Yılmaz. A root form can be shorter than the canonical
  // value: Ahmet'ün stays whole as the value but still adds the alias Ahmet.
  const std::vector<PersonCase> cases = {
      {"title with blank founds its own group",
       {person(U"Ahmet Yılmaz"), person(U"Dr. Ahmet Yılmaz")},
       {{"Ahmet Yılmaz", {"Ahmet Yılmaz"}}, {"Dr. Ahmet Yılmaz", {"Dr. Ahmet Yılmaz"}}}},
      {"title glued to the name is removed",
       {person(U"Ahmet Yılmaz"), person(U"Dr.Ahmet Yılmaz")},
       {{"Ahmet Yılmaz", {"Ahmet Yılmaz", "Dr.Ahmet Yılmaz"}}}},
      {"initial joins, glued initial does not",
       {person(U"Ahmet Yılmaz"), person(U"A. Yılmaz"), person(U"A.Yılmaz")},
       {{"Ahmet Yılmaz", {"Ahmet Yılmaz", "A. Yılmaz"}}, {"A.Yılmaz", {"A.Yılmaz"}}}},
      {"initial joins the first anchor that fits",
       {person(U"Ayşe Yılmaz"), person(U"Ahmet Yılmaz"), person(U"A. Yılmaz")},
       {{"Ayşe Yılmaz", {"Ayşe Yılmaz", "A. Yılmaz"}}, {"Ahmet Yılmaz", {"Ahmet Yılmaz"}}}},
      {"dotted capital I: İ. joins İsmail, lower-case ismail does not",
       {person(U"İsmail Kaya"), person(U"İ. Kaya"), person(U"ismail"), person(U"ISMAIL")},
       {{"İsmail Kaya", {"İsmail Kaya", "İ. Kaya"}}, {"ismail", {"ismail", "ISMAIL"}}}},
      {"name broken over a line joins by its words and keeps the break",
       {person(U"Ahmet Yılmaz"), person(U"Ahmet\nYılmaz")},
       {{"Ahmet Yılmaz", {"Ahmet Yılmaz", "Ahmet\nYılmaz"}}}},
      {"first name joins the earliest anchor",
       {person(U"Ahmet Demir"), person(U"Ahmet Yılmaz"), person(U"Ahmet")},
       {{"Ahmet Demir", {"Ahmet Demir", "Ahmet"}}, {"Ahmet Yılmaz", {"Ahmet Yılmaz"}}}},
      {"a pass-2 group takes later pass-2 drafts",
       {person(U"Kaya"), person(U"K. Kaya")},
       {{"Kaya", {"Kaya", "K. Kaya"}}}},
      {"suffixes: anchor from the cleaned text, root forms added",
       {person(U"Ahmet Yılmaz'ın"), person(U"Ahmet Yılmaz’a"), person(U"Ahmet'ün")},
       {{"Ahmet Yılmaz", {"Ahmet Yılmaz'ın", "Ahmet Yılmaz’a", "Ahmet Yılmaz"}},
        {"Ahmet'ün", {"Ahmet'ün", "Ahmet"}}}},
      {"root forms keep İ: the case-sensitive class lacks it",
       {person(U"Ayşe Kaya'İN")},
       {{"Ayşe Kaya", {"Ayşe Kaya'İN", "Ayşe Kaya"}}}},
      {"bare titles name nobody and are dropped",
       {person(U"Sayın"), person(U"Bey'in"), person(U"Bey Hanım"), person(U"Ali Veli")},
       {{"Ali Veli", {"Ali Veli"}}}},
      {"detected text with parentheses is a person, PER counts as KISI",
       {{U"Ahmet (Bey) Yılmaz", U"PER"}},
       {{"Ahmet () Yılmaz", {"Ahmet (Bey) Yılmaz", "Ahmet () Yılmaz"}}}},
      {"short, empty and unknown drafts are dropped; text and category stripped",
       {person(U"Al"),
        person(U"  Ec  "),
        person(U""),
        {U"Ahmet Kaya", U"FIYAT_TEKLIFI"},
        {U"Ahmet Kaya", U"kisi"},
        {U"Ahmet Kaya", U"KURUM_VEYA_ADRES"},
        {U"Ahmet Kaya", U"BILINMEYEN"},
        {U"  Can Demir\n", U" KISI "}},
       {{"Can Demir", {"Can Demir"}}}},
  };
  for (const auto& c : cases) {
    // Looks at the person groups only; a draft that landed in another category would not fail a
    // row here.
    EXPECT_EQ(persons_of(group(c.drafts)), c.expected) << c.name;
  }
}

TEST(Grouping, OrganisationPoolJoinsOnWholeWordsLongestFirst) {
  // Five codes (LOKASYON, LOC, KURUM, ORG, ADRES) feed one pool. The short places are drafted
  // ahead of the long names that contain them, so the result depends on sorting by length and not
  // on arrival.
  const DraftEntities drafts = {
      {U"Ada", U"LOKASYON"},
      {U"Ankara", U"LOC"},
      {U"Adana", U"LOKASYON"},
      {U"Ankara Büyükşehir Belediyesi", U"KURUM"},
      {U"ANKARA'da", U"LOKASYON"},
      {U"Hoca Ahmet Yesevi Vakfı", U"ORG"},
      {U"Mah. Hoca Sok. No: 5", U"ADRES"},
      {U"Yesevi Vakfı'na", U"KURUM"},
  };
  // Ada comes last although it was drafted first, and it stays out of Adana because it is no whole
  // word there. ANKARA'da joins without regard to case once its suffix is cut, and stands behind
  // Ankara, whose cleaned value is just as long. Unlike persons, these groups get no root form:
  // Yesevi Vakfı'na is listed only as written.
  const Groups expected = {
      {"Ankara Büyükşehir Belediyesi", {"Ankara Büyükşehir Belediyesi", "Ankara", "ANKARA'da"}},
      {"Hoca Ahmet Yesevi Vakfı", {"Hoca Ahmet Yesevi Vakfı", "Yesevi Vakfı'na"}},
      {"Mah. Hoca Sok. No: 5", {"Mah. Hoca Sok. No: 5"}},
      {"Adana", {"Adana"}},
      {"Ada", {"Ada"}},
  };
  EXPECT_EQ(orgs_of(group(drafts)), expected);
}

TEST(Grouping, WholeWordContainmentTreatsCombiningMarksAsNoWordCharacter) {
  // "KADİ" lower-cases to "kadi" + U+0307: the mark is no word character, so
  // "Kadi" stands there as a whole word. "mir Limanı" sits inside "İzmir"
  // behind the word character z and founds its own group.
  const DraftEntities drafts = {{U"KADİ SOKAK", U"ADRES"},
                                {U"Kadi", U"LOKASYON"},
                                {U"İzmir Limanı", U"KURUM"},
                                {U"mir Limanı", U"LOC"},
                                {U"İzmir", U"LOC"}};
  // İzmir Limanı was drafted third but is the longest with 12 characters, so it leads. The other
  // two have 10 each and stand in draft order.
  const Groups expected = {{"İzmir Limanı", {"İzmir Limanı", "İzmir"}},
                           {"KADİ SOKAK", {"KADİ SOKAK", "Kadi"}},
                           {"mir Limanı", {"mir Limanı"}}};
  EXPECT_EQ(orgs_of(group(drafts)), expected);
}

TEST(Grouping, DualCategoryTextIsGroupedInBothPlaces) {
  // The person groups and the organisation pool are built apart from each other, so one text under
  // two codes is neither merged nor dropped.
  const GroupedEntities g = group({person(U"Ahmet Yılmaz"), {U"Ahmet Yılmaz", U"LOKASYON"}});
  EXPECT_EQ(persons_of(g), (Groups{{"Ahmet Yılmaz", {"Ahmet Yılmaz"}}}));
  EXPECT_EQ(orgs_of(g), (Groups{{"Ahmet Yılmaz", {"Ahmet Yılmaz"}}}));
}

TEST(Grouping, DatesEmailsPhonesAndOutputLayout) {
  const DraftEntities drafts = {
      {U"0532 123 45 67", U"TELEFON"},  {U"ali.bey@x.com", U"EPOSTA"},
      {U"12.03.2024'te", U"TARIH"},     {U"12.03.2024", U"TARIH"},
      {U"hoca@firma.com'a", U"EPOSTA"}, {U"Ayşe Kaya", U"KISI"},
      {U"Beşiktaş", U"LOKASYON"},
  };
  // Persons, organisation groups, dates, e-mail addresses, phone numbers.
  const GroupedEntities expected = {
      {Category::kisi, U"Ayşe Kaya", {U"Ayşe Kaya"}},
      {Category::kurum_veya_adres, U"Beşiktaş", {U"Beşiktaş"}},
      {Category::tarih, U"12.03.2024", {U"12.03.2024'te", U"12.03.2024"}},
      {Category::eposta, U"ali.bey@x.com", {U"ali.bey@x.com"}},
      {Category::eposta, U"hoca@firma.com", {U"hoca@firma.com'a"}},
      {Category::telefon, U"0532 123 45 67", {U"0532 123 45 67"}},
  };
  // Compares whole records. The date takes its value from the first draft with 'te cut off, while
  // the alias keeps it; both written dates end up in one group.
  EXPECT_EQ(group(drafts), expected);
}

TEST(Grouping, EveryCategoryOutsideEntitiesGroupsTheDraftsOfItsOwnCode) {
  // Rows added to the category table are covered without a change here.
  for (const CategoryRow& row : kCategoryTable) {
    // The rows left out are joined by other rules than the equal cleaned values expected below.
    if (row.list == RecordList::entities) {
      continue;
    }
    // Widens the code character by character, which is right only while the codes in the table are
    // plain ASCII.
    const std::u32string code(row.code.begin(), row.code.end());
    // The first and third drafts clean to the same value and must meet although another draft
    // stands between them. The groups follow their first drafts, so TR12 3456 comes before 78 90.
    // The values contain digits so that the same rows also work for phones, which are compared by
    // number.
    const GroupedEntities expected = {{row.category, U"TR12 3456", {U"TR12 3456'da", U"TR12 3456"}},
                                      {row.category, U"78 90", {U"78 90"}}};
    EXPECT_EQ(group({{U"TR12 3456'da", code}, {U"78 90", code}, {U"TR12 3456", code}}), expected)
        << row.code;
  }
}

TEST(Grouping, IdentifiersByNormalisedValueAndPhonesByNumber) {
  // Each IBAN and phone is written in several ways, and the categories arrive out of order, so
  // both joining and layout are put to the test.
  const DraftEntities drafts = {
      {U"1234567890", U"VERGI_NO"},       {U"tr33 0006 1005 1978 6457 8413 26", U"IBAN"},
      {U"10000000146", U"KIMLIK_NO"},     {U"TR330006100519786457841326", U"IBAN"},
      {U"0532 123 45 67", U"TELEFON"},    {U"+90 (532) 123-45-67", U"TELEFON"},
      {U"05321234567", U"TELEFON"},       {U"+49 30 5555 1234", U"TELEFON"},
      {U"0049 30 5555 1234", U"TELEFON"}, {U"a@b.co", U"EPOSTA"},
  };
  // The two IBAN drafts are equal once blanks and case are ignored, yet the value shown is the
  // first one as written, in lower case and with its blanks. The three 0532 writings make one
  // group in the same way, and 0049 is read as +49.
  const GroupedEntities expected = {
      {Category::eposta, U"a@b.co", {U"a@b.co"}},
      {Category::telefon,
       U"0532 123 45 67",
       {U"0532 123 45 67", U"+90 (532) 123-45-67", U"05321234567"}},
      {Category::telefon, U"+49 30 5555 1234", {U"+49 30 5555 1234", U"0049 30 5555 1234"}},
      {Category::kimlik_no, U"10000000146", {U"10000000146"}},
      {Category::iban,
       U"tr33 0006 1005 1978 6457 8413 26",
       {U"tr33 0006 1005 1978 6457 8413 26", U"TR330006100519786457841326"}},
      {Category::vergi_no, U"1234567890", {U"1234567890"}},
  };
  EXPECT_EQ(group_entities(drafts, PhoneKeys::digits), expected);
  // Without the digit keys each written phone is a group of its own, as the fixed patterns
  // alone give them.
  std::size_t phones = 0;
  // Adds 1 for each telephone group, since the comparison converts to 0 or 1.
  for (const AliasGroup& g : group_entities(drafts, PhoneKeys::written))
    phones += g.category == Category::telefon;
  // Five telephone drafts went in, each written differently, so five groups come out where the
  // digit keys gave two.
  EXPECT_EQ(phones, 5u);
}

TEST(Grouping, PhoneKeyIsTheNumberWhateverTheWriting) {
  // Country code and leading zero are dropped whether they come alone or together: "+90 (0532)
  // 1234567" loses both 90 and 0 and leaves the ten digits 5321234567. The 90 is also recognised
  // without + or 00 in front.
  for (auto same :
       {U"0532 123 45 67", U"+90 532 123 45 67", U"+905321234567", U"905321234567",
        U"0090 532 123 45 67", U"5321234567", U"0 (532) 123-45-67", U"+90 (0532) 1234567"})
    EXPECT_EQ(phone_key(same), U"5321234567") << u8(same);
  EXPECT_EQ(phone_key(U"(0216) 555 33 44"), U"2165553344");
  // A foreign number keeps its plus sign and country code, so it cannot fall together with a
  // domestic number of the same digits.
  EXPECT_EQ(phone_key(U"+49 30 5555 1234"), U"+493055551234");
  // A seven-digit number has no prefix to drop and passes with only its blanks removed.
  EXPECT_EQ(phone_key(U"444 55 55"), U"4445555");
}

TEST(Grouping, EmptyInputGivesNoGroups) {
  EXPECT_TRUE(group({}).empty());
}

}  // namespace
}  // namespace korvelin::masking
