#include "workspace/companion_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvelin::workspace {
namespace {

struct Case {
  std::string input;
  std::string base;  // the four paths are base + the four endings
};

TEST(CompanionPaths, DerivesTheFourPathsFromTheBase) {
  const std::vector<Case> cases = {
      {"C:\\Belgeler\\rapor.pdf", "C:\\Belgeler\\rapor"},
      {"C:\\Belgeler\\rapor_masked.pdf", "C:\\Belgeler\\rapor"},
      {"RAPOR_MASKED.PDF", "RAPOR"},  // base keeps its capitals
      {"Rapor_MaSkEd.PdF", "Rapor"},
      {"x_masked_masked.pdf", "x_masked"},       // one "_masked" only
      {"rapor.pdf.pdf", "rapor.pdf"},            // one ".pdf" only
      {"rapor_unmasked.pdf", "rapor_unmasked"},  // "nmasked" is not "_masked"
      {"notlar.txt", "notlar.txt"},              // other extensions stay in the base
      {"rapor_masked", "rapor"},                 // "_masked" without ".pdf"
      {"rapor_masked.txt", "rapor_masked.txt"},
      {".pdf", ""},
      {"_masked.pdf", ""},
      {"", ""},
      {"pdf", "pdf"},
      {"belgeler/rapor.pdf", "belgeler/rapor"},  // relative stays relative
      {"/home/ayşe/Belgeler/rapor_masked.pdf", "/home/ayşe/Belgeler/rapor"},
      {"C:/Belgeler/rapor.pdf", "C:/Belgeler/rapor"},
      {"D:\\a.pdf\\b_masked\\rapor", "D:\\a.pdf\\b_masked\\rapor"},  // only the end counts
      {"D:\\a_masked\\", "D:\\a_masked\\"},
      {"x_mas\u212Aed.pdf", "x"},  // Kelvin sign lower-cases to k
      {"x_MAS\u212AED.PDF", "x"},
      {"x_mas\u212Aed", "x"},
      {"Sözleşme Taslağı 2.pdf", "Sözleşme Taslağı 2"},
      {"İSTANBUL_MASKED.PDF", "İSTANBUL"},       // İ before the endings is kept as it is
      {"x.pd\u0130", "x.pd\u0130"},              // İ lower-cases to i + U+0307, not f
      {"x_masked\u0307.pdf", "x_masked\u0307"},  // a combining mark breaks the ending
      {"x.pdf ", "x.pdf "},
      {"a_masked.pdf_masked.pdf", "a_masked.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const CompanionPaths paths = get_base_name_and_paths(c.input);
    EXPECT_EQ(paths.original_pdf, c.base + ".pdf");
    EXPECT_EQ(paths.masked_pdf, c.base + "_masked.pdf");
    EXPECT_EQ(paths.unmasked_pdf, c.base + "_unmasked.pdf");
    EXPECT_EQ(paths.json_path, c.base + "_metadata.json");
  }
}

TEST(CompanionPaths, OriginalAndMaskedPdfShareTheirCompanions) {
  EXPECT_EQ(get_base_name_and_paths("/belgeler/rapor.pdf"),
            get_base_name_and_paths("/belgeler/rapor_masked.pdf"));
}

// Paths on Linux are bytes; the endings are still found after invalid UTF-8,
// and the invalid bytes are kept as they are.
TEST(CompanionPaths, PathsThatAreNotUtf8) {
  const std::vector<Case> cases = {
      {"/tmp/\xFF\xFE/rapor_MASKED.PDF", "/tmp/\xFF\xFE/rapor"},
      {"\xC3(_masked.pdf", "\xC3("},
      {"rapor\xE2\x82.pdf", "rapor\xE2\x82"},
      {"rapor.pdf\xFF", "rapor.pdf\xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(get_base_name_and_paths(c.input).json_path, c.base + "_metadata.json");
  }
}

TEST(FileNameOf, TakesTheLastComponent) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/home/ayşe/rapor.pdf", "rapor.pdf"},
      {"rapor.pdf", "rapor.pdf"},
      {"dir/", ""},
      {"1:rapor.pdf", "1:rapor.pdf"},  // not a drive letter
      {"", ""},
#ifdef _WIN32
      {"C:\\Belgeler\\rapor_metadata.json", "rapor_metadata.json"},
      {"C:/a\\b/c.pdf", "c.pdf"},
      {"C:rapor.pdf", "rapor.pdf"},
#else
      // A backslash is part of a Linux file's name, and so is a colon.
      {"/home/ayşe/eski\\rapor.pdf", "eski\\rapor.pdf"},
      {"/tmp/a\\b/c\\d.pdf", "c\\d.pdf"},
      {"C:rapor.pdf", "C:rapor.pdf"},
#endif
  };
  for (const auto& [path, name] : cases)
    EXPECT_EQ(file_name_of(path), name) << path;
}

}  // namespace
}  // namespace korvelin::workspace
