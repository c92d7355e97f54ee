/*
 * Checks that text can be set into a PDF and read back unchanged, and that PDFs from another
 * producer give the expected text. Most tests write a document into a temporary folder with
 * create_text_pdf, extract it again and compare the line feeds too, since these show where lines,
 * blocks and pages end. Extraction by page is held against extraction of the whole document, on
 * one thread and on several. The layout tests rest on one geometry, 55 lines to a page and 190 mm
 * to a line. The last tests look at the output file itself: replacement, failures and fonts.
 */
#include "pdf/text_in.h"
#include "pdf/text_out.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "core/error.h"
#include "support/broken_pdf.h"
#include "support/temp_dir.h"
#include "support/utf8.h"

namespace korvelin::pdf {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::utf8;
using test_support::write_file;

const fs::path kFixtures = fs::path(KORVELIN_SOURCE_DIR) / "tests" / "fixtures" / "pdf";
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// No path selects the built-in Helvetica, so the parameterised tests can switch fonts with a bool.
std::optional<fs::path> font_of(bool truetype) {
  if (truetype)
    return kDejaVu;
  return std::nullopt;
}

// What extraction gives for lines set on one page: each line, the block's
// closing line feed and the page's line feed.
std::u32string one_page(std::u32string_view lines) {
  // Holds only for a page with text: an empty page has no line or block to close and gives just
  // the page's own line feed.
  return std::u32string(lines) + U"\n\n\n";
}

std::u32string round_trip(std::u32string_view text, bool truetype, const fs::path& dir) {
  const fs::path out = dir / "out.pdf";
  create_text_pdf(out, text, font_of(truetype));
  return extract_pdf_text(out);
}

// ---- extraction of PDFs made by other producers ----

TEST(ExtractPdfText, FixturesFromGhostscriptGiveMuPdfsTextPerPage) {
  for (const char* name : {"turkce_sozlesme", "taranmis_uc_sayfa", "kisiler"}) {
    SCOPED_TRACE(name);
    const std::u32string text = extract_pdf_text(kFixtures / (std::string(name) + ".pdf"));
    // The comparison covers the whole file, so the trailing line feeds of the expected text count
    // as well.
    EXPECT_EQ(utf8(text), read_file(kFixtures / (std::string(name) + ".expected.txt")));
  }
}

TEST(ExtractPdfText, ThreePagesWithoutTextGiveThreeLineFeeds) {
  EXPECT_EQ(extract_pdf_text(kFixtures / "taranmis_uc_sayfa.pdf"), U"\n\n\n");
}

TEST(ExtractPdfText, PagesAreJoinedInOrderEachWithOneAddedLineFeed) {
  const std::u32string text = extract_pdf_text(kFixtures / "turkce_sozlesme.pdf");
  // MuPDF's text of page 1 already ends with a line feed (its line's and its
  // block's); the added one follows anyway.
  const auto page2 = text.find(U"Genel Şartlar");
  // Must stop the test here: with npos the substr below would start past the end of the text and
  // throw.
  ASSERT_NE(page2, std::u32string::npos);
  // Six characters: the three of the page's last word and the three line feeds of line, block and
  // page.
  EXPECT_EQ(text.substr(page2 - 6, 6), U"5’i\n\n\n");
  EXPECT_LT(text.find(U"KİRA SÖZLEŞMESİ"), page2);
  EXPECT_THAT(utf8(text), ::testing::EndsWith("Sayfa 2 / 2\n\n\n"));
}

TEST(ExtractPdfText, FailuresCarryMuPdfsKindAndMessage) {
  TempDir dir;
  write_file(dir.path() / "metin.pdf", "Bu bir PDF değil.\n");
  fs::create_directories(dir.path() / "klasor.pdf");
  const struct {
    fs::path path;
    // Empty where the wording is not pinned down: every message contains the empty string, so only
    // the check for a non-empty message bites.
    std::string message_part;
  } cases[] = {
      {dir.path() / "yok.pdf", "cannot open"},
      {dir.path() / "metin.pdf", ""},
      {dir.path() / "klasor.pdf", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    try {
      extract_pdf_text(c.path);
      // Not FAIL, which would return from the test and leave the remaining paths untried.
      ADD_FAILURE() << "no failure";
    } catch (const Error& e) {
      EXPECT_THAT(std::string(kind_name(e.kind())), ::testing::StartsWith("FzError"));
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message_part));
      EXPECT_STRNE(e.what(), "");
    }
  }
}

// ---- extraction page by page, on one thread or several ----

// `pages` full pages of 55 lines, each line naming its page; no line feed
// after the last line, which would open another page.
std::u32string numbered_pages(int pages) {
  std::u32string text;
  for (int p = 1; p <= pages; ++p) {
    for (int line = 1; line <= 55; ++line) {
      // Only digits and a dot, so widening it char by char to char32_t below is correct.
      const std::string n = std::to_string(p) + "." + std::to_string(line);
      text += U"Sayfa " + std::u32string(n.begin(), n.end()) + U": Ayşe Yıldız, İzmir, ğüşıöç\n";
    }
  }
  text.pop_back();
  return text;
}

// Both members can be filled at once: pages taken before a failure are kept beside it.
struct Taken {
  std::vector<std::u32string> pages;
  std::optional<Error> failure;
};

// Collects pages until `wanted` of them are there. The taker returns true to go on, so with wanted
// = 3 it answers true, true, false; the default SIZE_MAX is never reached. The vector is filled
// without a lock, which relies on the taker being called for one page at a time, whatever the
// number of threads.
Taken take_pages(const fs::path& pdf, unsigned threads, std::size_t wanted = SIZE_MAX) {
  Taken taken;
  try {
    extract_pdf_pages(
        pdf,
        [&](std::u32string&& page) {
          taken.pages.push_back(std::move(page));
          return taken.pages.size() < wanted;
        },
        threads);
  } catch (const Error& e) {
    taken.failure = e;
  }
  return taken;
}

std::u32string joined(const std::vector<std::u32string>& pages) {
  std::u32string out;
  for (const auto& p : pages)
    out += p;
  return out;
}

TEST(ExtractPdfPages, GivesThePagesOfExtractPdfTextInOrderOnAnyNumberOfThreads) {
  TempDir dir;
  create_text_pdf(dir.path() / "uzun.pdf", numbered_pages(30), std::nullopt);
  const std::vector<std::pair<fs::path, std::size_t>> pdfs = {
      {kFixtures / "turkce_sozlesme.pdf", 2},
      {kFixtures / "taranmis_uc_sayfa.pdf", 3},
      {dir.path() / "uzun.pdf", 30},
  };
  for (const auto& [pdf, count] : pdfs) {
    const std::u32string whole = extract_pdf_text(pdf);
    // Eight threads are more than the pages of either fixture, so threads that find no page to do
    // are covered too.
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
      SCOPED_TRACE(pdf.filename().string() + " on " + std::to_string(threads));
      const Taken taken = take_pages(pdf, threads);
      EXPECT_FALSE(taken.failure);
      ASSERT_EQ(taken.pages.size(), count);
      EXPECT_EQ(joined(taken.pages), whole);
      for (const auto& page : taken.pages)
        EXPECT_EQ(page.back(), U'\n');
    }
  }
  const Taken last = take_pages(dir.path() / "uzun.pdf", 4);
  ASSERT_EQ(last.pages.size(), 30u);
  EXPECT_NE(last.pages[29].find(U"Sayfa 30.55:"), std::u32string::npos);
}

// The pages before a failing page are all taken, then the failure that
// extraction on one thread gives comes out, whichever thread met it first.
TEST(ExtractPdfPages, ALaterPageThatFailsComesAfterEveryPageBeforeIt) {
  TempDir dir;
  const std::u32string text = numbered_pages(12);
  create_text_pdf(dir.path() / "saglam.pdf", text, std::nullopt);
  write_file(dir.path() / "kirik.pdf", test_support::pdf_with_missing_pages(text));
  const std::u32string intact = extract_pdf_text(dir.path() / "saglam.pdf");
  std::optional<Error> sequential;
  // The failure on one thread is kept as the reference; each thread count below must reproduce its
  // kind and its exact message.
  try {
    extract_pdf_text(dir.path() / "kirik.pdf");
  } catch (const Error& e) {
    sequential = e;
  }
  ASSERT_TRUE(sequential);
  EXPECT_THAT(sequential->what(), ::testing::HasSubstr("cannot find page 13"));
  for (unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(threads);
    const Taken taken = take_pages(dir.path() / "kirik.pdf", threads);
    ASSERT_TRUE(taken.failure);
    EXPECT_EQ(taken.failure->kind(), sequential->kind());
    EXPECT_STREQ(taken.failure->what(), sequential->what());
    EXPECT_EQ(taken.pages.size(), 12u);
    // The text must equal that of the undamaged document, so no page before the failure may be
    // missing, doubled or out of order.
    EXPECT_EQ(joined(taken.pages), intact);
  }
}

TEST(ExtractPdfPages, StopsWhenTheTakerWantsNoMorePages) {
  TempDir dir;
  create_text_pdf(dir.path() / "uzun.pdf", numbered_pages(20), std::nullopt);
  for (unsigned threads : {1u, 4u}) {
    // Exactly three pages may reach the taker with four threads as well, even if others are
    // already being worked on.
    const Taken taken = take_pages(dir.path() / "uzun.pdf", threads, 3);
    EXPECT_FALSE(taken.failure);
    ASSERT_EQ(taken.pages.size(), 3u);
    EXPECT_NE(taken.pages[2].find(U"Sayfa 3.1:"), std::u32string::npos);
  }
}

// ---- rendering, then extraction ----

class BothFonts : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Fonts, BothFonts, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "TrueType" : "Helvetica"; });

TEST_P(BothFonts, TurkishLettersAndMaskCodesComeBackExactly) {
  TempDir dir;
  // Each line has to fit the width without wrapping, or the extracted text would contain line
  // feeds that one_page does not expect.
  const std::u32string text =
      U"çğıİöşü ÇĞIÖŞÜ âîû Âİ\n"
      U"[KISI_001] ile [KURUM_VEYA_ADRES_002]'nin sözleşmesi [TARIH_001] tarihlidir.\n"
      U"[EPOSTA_001] [TELEFON_1000] [LOKASYON_042]'da; (parantez) \"tırnak\" 1234567890";
  EXPECT_EQ(round_trip(text, GetParam(), dir.path()), one_page(text));
}

TEST_P(BothFonts, EmptyTextGivesOneEmptyPage) {
  TempDir dir;
  EXPECT_EQ(round_trip(U"", GetParam(), dir.path()), U"\n");
}

TEST_P(BothFonts, LongLinesWrapAtBlanksAndCodesStayWhole) {
  TempDir dir;
  // Three kinds of line, each too long for the width: words and codes with blanks between them
  // ([KISI_007] to [KISI_907]), codes without a blank ([KURUM_VEYA_ADRES_100] to
  // [KURUM_VEYA_ADRES_900]), and a single word.
  std::u32string words;
  for (int i = 0; i < 40; ++i)
    words += U"Şükrü'nün [KISI_" + std::u32string(1, U'0' + i % 10) + U"07] ";
  std::u32string glued;  // no blank at all: breaks fall between codes
  for (int i = 0; i < 30; ++i)
    glued += U"[KURUM_VEYA_ADRES_" + std::u32string(1, U'1' + i % 9) + U"00]";
  const std::u32string longword(300, U'ğ');  // broken inside
  const std::u32string text = words + U"\n" + glued + U"\n" + longword;

  const auto lines = wrap_text_lines(text, font_of(GetParam()));
  ASSERT_GT(lines.size(), 6u);
  std::u32string joined;
  for (const auto& line : lines) {
    // Every line starts and ends outside a code.
    EXPECT_EQ(std::count(line.begin(), line.end(), U'['),
              std::count(line.begin(), line.end(), U']'))
        << utf8(line);
    joined += line + U"\n";
  }
  // Every code of the input is whole in exactly one line.
  const std::u32string extracted = round_trip(text, GetParam(), dir.path());
  // Stepping pos on by one moves past the bracket just found; without it the search would find the
  // same code forever.
  for (std::size_t pos = 0; (pos = text.find(U'[', pos)) != std::u32string::npos; ++pos) {
    const std::u32string code = text.substr(pos, text.find(U']', pos) - pos + 1);
    EXPECT_NE(extracted.find(code), std::u32string::npos) << utf8(code);
  }
  // The blanks at the breaks are dropped; every character else comes back.
  std::u32string a, b;
  // Line feeds are left out along with blanks, because wrapping adds them where the input had
  // none.
  for (char32_t c : text)
    if (c != U' ' && c != U'\n')
      a += c;
  for (char32_t c : extracted)
    if (c != U' ' && c != U'\n')
      b += c;
  EXPECT_EQ(a, b);
  // joined ends with a line feed that one_page adds again, so it is cut off first. The comparison
  // ties wrap_text_lines to the real layout: the PDF must break exactly where it says.
  EXPECT_EQ(extracted, one_page(joined.substr(0, joined.size() - 1)));
}

TEST(WrapTextLines, BreaksAtTheLastBlankBeforeTheMargin) {
  // 190 mm at 10 pt Helvetica: "kelime " is about 11.5 mm wide.
  std::u32string text;
  for (int i = 0; i < 30; ++i)
    text += U"kelime ";
  text += U"son";
  const auto lines = wrap_text_lines(text, std::nullopt);
  // The text is about 350 mm wide, more than one line of 190 mm and less than two.
  ASSERT_EQ(lines.size(), 2u);
  // n words with the blanks between them have 7n - 1 characters, which leaves 6: 16 words, about
  // 184 mm, give 111 = 15 * 7 + 6.
  EXPECT_EQ(lines[0].size() % 7, 6u);  // ends in a whole word, its blank dropped
  EXPECT_THAT(utf8(lines[1]), ::testing::EndsWith("kelime son"));
  // Exactly one blank is lost at the break, so putting it back restores the input.
  EXPECT_EQ(lines[0] + U" " + lines[1], text);
}

TEST(WrapTextLines, EveryLineFeedStartsALine) {
  // Three line feeds give four lines, the last one empty. This is why a text meant to fill its
  // last page must not end with a line feed.
  EXPECT_EQ(wrap_text_lines(U"a\n\nb\n", std::nullopt),
            (std::vector<std::u32string>{U"a", U"", U"b", U""}));
  // Empty text is one empty line, not none.
  EXPECT_EQ(wrap_text_lines(U"", std::nullopt), (std::vector<std::u32string>{U""}));
}

TEST(WrapTextLines, ACodeLongerThanALineIsTheOnlyCodeEverCut) {
  const std::u32string code = U"[KISI_" + std::u32string(200, U'1') + U"]";
  // The code has 207 characters and is wider than a line, so it cannot be moved whole and has to
  // be cut.
  const auto lines = wrap_text_lines(U"ab" + code, std::nullopt);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], U"ab");  // the code starts a line of its own first
}

TEST_P(BothFonts, PagesContinueAtTheBottomMargin) {
  TempDir dir;
  // (297 - 2 * 10) / 5 = 55 lines on a page.
  std::u32string text;
  std::u32string expected;
  std::u32string page;
  for (int i = 1; i <= 120; ++i) {
    const std::u32string line = U"satır " + std::u32string(1, U'0' + i / 100) +
                                std::u32string(1, U'0' + (i / 10) % 10) +
                                std::u32string(1, U'0' + i % 10);
    text += line + (i < 120 ? U"\n" : U"");
    page += line + U"\n";
    if (i % 55 == 0 || i == 120) {
      // page already ends with its last line's feed, so only the block's and the page's are added.
      expected += page + U"\n\n";
      page.clear();
    }
  }
  EXPECT_EQ(round_trip(text, GetParam(), dir.path()), expected);
}

// ---- the output file ----

TEST(CreateTextPdf, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  const fs::path out = dir.path() / "rapor_masked.pdf";
  write_file(out, "eski");
  create_text_pdf(out, U"yeni metin", std::nullopt);
  EXPECT_EQ(extract_pdf_text(out), one_page(U"yeni metin"));
  // The folder must hold the result alone; a temporary file left behind would show up here.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"rapor_masked.pdf"});
}

TEST(CreateTextPdf, AFailureBeforeTheSaveLeavesTheExistingFileUnchanged) {
  TempDir dir;
  const fs::path out = dir.path() / "rapor_masked.pdf";
  const fs::path bad_font = dir.path() / "bozuk.ttf";
  write_file(out, "eski");
  write_file(bad_font, "bu bir yazı tipi değil");
  // A font file that exists but cannot be used fails; Helvetica is not tried.
  EXPECT_THROW(create_text_pdf(out, U"yeni", bad_font), Error);
  EXPECT_EQ(read_file(out), "eski");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bozuk.ttf", "rapor_masked.pdf"}));
}

TEST(CreateTextPdf, AMissingFolderIsAnOsError) {
  TempDir dir;
  try {
    create_text_pdf(dir.path() / "yok" / "x.pdf", U"metin", std::nullopt);
    FAIL() << "no failure";
  } catch (const Error& e) {
    EXPECT_EQ(kind_name(e.kind()), "OSError");
    EXPECT_THAT(e.what(), ::testing::HasSubstr("x.pdf"));
  }
  // The missing folder is not created on the way to the failure.
  EXPECT_TRUE(dir.entries().empty());
}

TEST(CreateTextPdf, TheWindowsFontIsChosenOnlyWhenItsFileExists) {
  // Compares with the file system instead of a fixed answer, so the test holds on machines with
  // and without the font.
  EXPECT_EQ(default_truetype_font().has_value(), fs::exists(kWindowsArialPath));
}

TEST(RenderTextPdf, HelveticaIsEmbeddedAndTheTrueTypeFontIsNamedArialTR) {
  const std::string helvetica = render_text_pdf(U"ğ", std::nullopt);
  const std::string truetype = render_text_pdf(U"ğ", kDejaVu);
  // The search runs over the raw bytes of the PDF, so these names must stand there uncompressed.
  EXPECT_THAT(helvetica, ::testing::HasSubstr("FontFile"));
  EXPECT_THAT(truetype, ::testing::HasSubstr("ArialTR"));
  EXPECT_THAT(helvetica, ::testing::HasSubstr("%PDF-"));
}

}  // namespace
}  // namespace korvelin::pdf
