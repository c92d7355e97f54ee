#include "pdf/page_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error.h"
#include "pdf/text_in.h"
#include "pdf/text_out.h"
#include "support/broken_pdf.h"
#include "support/temp_dir.h"

namespace korvelin::pdf {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::write_file;

// More text than one piece: 40 full pages.
std::u32string long_text() {
  std::u32string text;
  for (int line = 0; line < 40 * 55; ++line)
    text += U"Satır " + std::u32string(1, U'0' + static_cast<char32_t>(line % 10)) +
            U": Ayşe Yıldız, İzmir, Çankaya, ğüşıöç ve başka sözcükler\n";
  text.pop_back();
  return text;
}

struct Consumed {
  std::vector<std::u32string> pieces;
  std::u32string joined() const {
    std::u32string out;
    for (const auto& p : pieces)
      out += p;
    return out;
  }
};

TEST(PageStream, HandsOnTheTextOfExtractPdfTextInPiecesInOrder) {
  TempDir dir;
  const fs::path pdf = dir.path() / "uzun.pdf";
  create_text_pdf(pdf, long_text(), std::nullopt);
  const std::u32string whole = extract_pdf_text(pdf);
  ASSERT_GT(whole.size(), PageStream::kPiece);
  for (unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(threads);
    PageStream stream(pdf, threads);
    Consumed consumed;
    PageStream::Drained drained = stream.drain(
        [&](std::u32string_view piece) { consumed.pieces.emplace_back(piece); }, [] {});
    EXPECT_FALSE(drained.consumer_failure);
    EXPECT_EQ(drained.text, whole);
    EXPECT_EQ(consumed.joined(), whole);
    EXPECT_GT(consumed.pieces.size(), 1u);
    for (const auto& piece : consumed.pieces)
      EXPECT_LE(piece.size(), PageStream::kPiece);
  }
}

// The extraction's failure comes before the consumer's, as the steps in
// order would give them; the consumer's is returned, and it is not called
// again after it.
TEST(PageStream, AnExtractionFailureComesBeforeTheConsumersAndEndsTheDrain) {
  TempDir dir;
  const fs::path broken = dir.path() / "kirik.pdf";
  write_file(broken, test_support::pdf_with_missing_pages(U"Ayşe Yıldız\nİzmir"));
  int calls = 0;
  PageStream stream(broken, 2);
  try {
    stream.drain(
        [&](std::u32string_view) {
          ++calls;
          throw std::runtime_error("sınıflandırma");
        },
        [] {});
    FAIL() << "no failure";
  } catch (const Error& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("cannot find page 2"));
  }
  EXPECT_EQ(calls, 1);  // the first page came through before the failure

  const fs::path intact = dir.path() / "saglam.pdf";
  create_text_pdf(intact, long_text(), std::nullopt);
  calls = 0;
  PageStream second(intact, 1);
  const PageStream::Drained drained = second.drain(
      [&](std::u32string_view) {
        ++calls;
        throw std::runtime_error("sınıflandırma");
      },
      [] {});
  ASSERT_TRUE(drained.consumer_failure);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(drained.text, extract_pdf_text(intact));
}

// A caller that fails before it drains (the model did not load) leaves the
// stream at once: its threads are stopped and joined, nothing hangs.
TEST(PageStream, AStreamLeftUndrainedStopsItsThreads) {
  TempDir dir;
  const fs::path pdf = dir.path() / "uzun.pdf";
  create_text_pdf(pdf, long_text(), std::nullopt);
  for (unsigned threads : {1u, 2u})
    PageStream stream(pdf, threads);
  PageStream missing(dir.path() / "yok.pdf", 1);
}

TEST(PageStream, ExtractionThreadsLeaveTheConsumerACore) {
  const std::vector<std::pair<unsigned, unsigned>> cases = {{1, 1}, {2, 1}, {3, 2}, {15, 2}};
  for (const auto& [cores, threads] : cases)
    EXPECT_EQ(extraction_threads_beside_consumer(cores), threads) << cores;
}

}  // namespace
}  // namespace korvelin::pdf
